#pragma once
// The looks of the project tools (commands 205-219), each an approximation by a widget style and a
// palette; the chosen one is kept in the profile as "ApplicationLook".

#include <QString>

#include <vector>

struct VisualStyle {
    int command;
    const char* text; // a language key where the look's name is translated, else the name itself
    bool translated;
};

// The looks in menu order.
const std::vector<VisualStyle>& VisualStyles();
constexpr int kDefaultLook = 210;
// Applies the look of the command to the application; an unknown id takes the blue of 215.
void ApplyVisualStyle(int command);

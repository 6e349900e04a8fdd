#pragma once
// The analog output of the left analog module: its digital value 0 to 20000 spans the analog range of
// the conversion mode (0 V to 10 V, 0 mA to 20 mA or 4 mA to 20 mA).

#include <QString>

struct tagOutputConversion {
    QString analog; // the analog text to show
    int digital = 0;
};

// With an empty analog text the digital text (limited to its range) gives the analog value, written with
// "%f"; otherwise the analog text (not a number: 0) gives the digital value, cut toward zero, and with
// clamp an analog value outside the mode's range is replaced by the nearer bound.
tagOutputConversion ConvertOutputValue(int modeValue, const QString& analogText, const QString& digitalText,
                                       bool clamp);

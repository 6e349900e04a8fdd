/*
 * Two tables share the same command ids: one gives the menu its texts, the other a widget style
 * and a base colour. A new look therefore needs a row in both.
 */
#include "tools/common/frame/visualstyles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct Look {
    int command;
    const char* style;
    QRgb window; // the window and button colour the palette is made from
};

constexpr Look kLooks[] = {
    {205, "Windows", qRgb(212, 208, 200)}, {206, "Fusion", qRgb(246, 244, 242)},
    {207, "Windows", qRgb(236, 233, 216)}, {208, "Fusion", qRgb(227, 239, 255)},
    {209, "Fusion", qRgb(238, 237, 229)},  {210, "Fusion", qRgb(233, 236, 238)},
    {215, "Fusion", qRgb(214, 228, 245)},  {216, "Fusion", qRgb(83, 83, 83)},
    {217, "Fusion", qRgb(222, 226, 232)},  {218, "Fusion", qRgb(210, 236, 238)},
    {219, "Fusion", qRgb(240, 240, 240)},
};

} // namespace

const std::vector<VisualStyle>& VisualStyles() {
    static const std::vector<VisualStyle> styles = {
        {205, "Windows 2000(&2)", false},
        {206, "Office XP(&X)", false},
        {207, "Windows XP(&P)", false},
        {208, "Office 2003(&3)", false},
        {209, "Visual Studio 200&5", false},
        {210, "Visual Studio 200&8", false},
        {215, "200250", true},
        {216, "200251", true},
        {217, "200252", true},
        {218, "200253", true},
        {219, "Windows 7(&W)", false},
    };
    return styles;
}

void ApplyVisualStyle(int command) {
    // Index 6 is the row of command 215, the fallback; a row inserted before it would shift the
    // fallback to another look.
    const Look* look = &kLooks[6];
    for (const Look& candidate : kLooks) {
        if (candidate.command == command)
            look = &candidate;
    }
    // The factory returns null for a style it does not know; the running style then stays and only
    // the palette changes.
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(look->style)))
        QApplication::setStyle(style);
    // Qt computes the remaining colours from this one, text included: the dark 83, 83, 83 of 216
    // gets white text.
    QApplication::setPalette(QPalette(QColor::fromRgb(look->window)));
}

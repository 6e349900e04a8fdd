/*
 * Turns a skin command into a Qt widget style for the whole application, and remembers the
 * platform's own style name so that the default look can be brought back.
 */
#include "ladrion/shell/skin.h"

#include "ladrion/shell/macstyle.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

// The style the platform chose before any skin was applied: the default look.
QString PlatformStyleName() {
    static const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    return name;
}

} // namespace

bool ApplySkinLook(int command) {
    // Called for its side effect: the first call stores the current style's name, so it has to
    // come before any setStyle below, or the default skin would bring back a replaced look.
    PlatformStyleName();
    QString style;
    switch (command) {
    case SKIN_DEFAULT:
        style = PlatformStyleName();
        break;
    case SKIN_OFFICE_XP:
        style = QStringLiteral("Windows");
        break;
    case SKIN_WINDOWS_XP:
        // No desktop here offers those themes.
        platform::ShowMessageBox(QStringLiteral("This skin can be viewed under Windows(r) XP themes only. "
                                                "Because your system doesn't support Windows "
                                                "(r) XP theme, you'll see an Office XP look"));
        style = QStringLiteral("Windows");
        break;
    case SKIN_OFFICE_2003:
        style = QStringLiteral("Fusion");
        break;
    case SKIN_OWN:
        QApplication::setStyle(new CMacStyle);
        return true;
    default:
        return false;
    }
    // create gives null for a name Qt has no style for; the look then stays, and the result is
    // still true.
    if (QStyle* look = QStyleFactory::create(style))
        QApplication::setStyle(look);
    return true;
}

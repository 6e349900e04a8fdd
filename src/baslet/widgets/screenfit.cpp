/*
 * Bounds a window's size to one screen's available area, then places it there. The owner window is
 * resolved first, since it decides both the screen and the point to centre on. Size comes before
 * place, because the final clamp needs a window that already fits.
 */
#include "baslet/widgets/screenfit.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The window a dialog belongs to: its parent's, else the active window it opens from.
const QWidget* OwnerWindow(const QWidget* window) {
    if (window->parentWidget() != nullptr)
        return window->parentWidget()->window();
    const QWidget* active = QApplication::activeWindow();
    // A window that is itself active has no owner here, so callers fall back to its own screen.
    return active != window ? active : nullptr;
}

} // namespace

QRect AvailableScreenArea(const QWidget* window) {
    const QWidget* owner = OwnerWindow(window);
    const QScreen* shownOn = owner != nullptr ? owner->screen() : window->screen();
    return shownOn != nullptr ? shownOn->availableGeometry() : QRect();
}

QSize FitOnScreen(QWidget* window, QSize size, bool centre) {
    const QRect available = AvailableScreenArea(window);
    // The frame's margins, as far as the platform tells them for a window already created.
    const QMargins frame =
        window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    // resize() excludes the frame but move() places the frame's corner, so these extras are
    // subtracted from the bound and added back for placing.
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (available.isValid()) {
        size = size.boundedTo(available.size() - frameExtra);
    }
    window->resize(size);

    const QWidget* owner = OwnerWindow(window);
    const QSize whole = size + frameExtra;
    QPoint place = window->pos();
    if (centre) {
        const QRect area = owner != nullptr ? owner->geometry() : available;
        if (area.isValid()) {
            place = area.center() - QPoint(whole.width() / 2, whole.height() / 2);
        }
    }
    if (available.isValid()) {
        // QRect::right() is left + width - 1, hence the + 1: left 0, width 1920 and a whole width
        // of 800 allow x up to 1120.
        place.setX(qBound(available.left(), place.x(), available.right() + 1 - whole.width()));
        place.setY(qBound(available.top(), place.y(), available.bottom() + 1 - whole.height()));
    }
    window->move(place);
    return size;
}

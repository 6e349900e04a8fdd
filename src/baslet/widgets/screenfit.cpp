#include "baslet/widgets/screenfit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

const QWidget* OwnerWindow(const QWidget* window) {
    return window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
}

} // namespace

QRect AvailableScreenArea(const QWidget* window) {
    const QWidget* owner = OwnerWindow(window);
    const QScreen* shownOn = owner != nullptr ? owner->screen() : window->screen();
    return shownOn != nullptr ? shownOn->availableGeometry() : QRect();
}

QSize FitOnScreen(QWidget* window, QSize size, bool centre) {
    const QRect available = AvailableScreenArea(window);
    // The frame's margins are known once the window exists (as far as the platform tells).
    window->winId(); // creates the window
    const QMargins frame =
        window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (available.isValid()) {
        size = size.boundedTo(available.size() - frameExtra);
    }
    size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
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
        place.setX(qBound(available.left(), place.x(), available.right() + 1 - whole.width()));
        place.setY(qBound(available.top(), place.y(), available.bottom() + 1 - whole.height()));
    }
    window->move(place);
    return size;
}

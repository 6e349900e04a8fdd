/*
 * Gives the cam dialogs their keyed texts, message boxes and drawing surface. A dialog paints into
 * an image sized by NewImage and stores it in the chart area; paintEvent copies that image to the
 * screen and PixelAt reads it back. Mouse, wheel and leave events go out as signals, so the
 * reaction to them lies with the dialog.
 */
#include "ladrion/cam/camcommon.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/messagebox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

QString CamText(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

void CamWarn(const char* key) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
}

bool CamCommitOnEnter(QObject* watched, QEvent* event, const QObject* const (&fields)[3],
                      const std::function<void(int field)>& commit) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    for (int field = 0; field < 3; ++field)
        if (watched == fields[field])
            commit(field);
    // True for Enter in a widget outside the three fields too; nothing is committed then.
    return true;
}

void CamCancel(CScrollDialog& dialog, bool ask, const std::function<void()>& save) {
    if (ask) {
        switch (
            platform::MessageBoxByKey(u"210994"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
        case platform::IDYES:
            save();
            // save has to close the dialog itself, since done is not reached on this path.
            return;
        case platform::IDNO:
            break;
        default:
            return;
        }
    }
    dialog.done(CScrollDialog::IDCANCEL);
}

CCamChartArea::CCamChartArea(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Qt does not erase the background with this set, so paintEvent must cover the whole area even
    // while there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage CCamChartArea::NewImage() const {
    const qreal ratio = devicePixelRatioF();
    // The pixels start uninitialised, so the caller has to fill the whole image.
    QImage made(size() * ratio, QImage::Format_RGB32);
    made.setDevicePixelRatio(ratio);
    return made;
}

QColor CCamChartArea::PixelAt(const QPoint& at) const {
    const qreal ratio = image.devicePixelRatio();
    const QPoint pixel(int(at.x() * ratio), int(at.y() * ratio));
    return image.valid(pixel) ? image.pixelColor(pixel) : QColor();
}

void CCamChartArea::paintEvent(QPaintEvent*) {
    // The slot runs before the painter opens, so an image drawn in answer is shown by this same
    // paint. NewImage uses the same product, so the sizes then agree.
    if (image.size() != size() * devicePixelRatioF())
        emit NeedsDrawing();
    QPainter painter(this);
    if (image.isNull())
        painter.fillRect(rect(), kCamChartBackground);
    else
        painter.drawImage(0, 0, image);
}

void CCamChartArea::mousePressEvent(QMouseEvent* event) {
    emit MouseEvent(event);
}

void CCamChartArea::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseEvent(event);
}

void CCamChartArea::mouseMoveEvent(QMouseEvent* event) {
    emit MouseEvent(event);
}

void CCamChartArea::leaveEvent(QEvent*) {
    emit Left();
}

void CCamChartArea::wheelEvent(QWheelEvent* event) {
    emit Wheel(event->angleDelta().y() <= 0 ? 1 : -1);
}

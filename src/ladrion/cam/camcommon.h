#pragma once
// What the cam dialogs share: their texts and warnings by key, the question on Cancel with unsaved edits,
// and the chart area each draws into an image of its own and reads back for hit tests.

#include <functional>
#include <QColor>
#include <QImage>
#include <QWidget>

QString CamText(const char* key);
void CamWarn(const char* key);

class CScrollDialog;

// Cancel of a cam dialog: with unsaved edits (ask) "210994" decides: Yes runs save (which closes the
// dialog as OK does), No closes it, Cancel keeps it open. Without edits it closes.
void CamCancel(CScrollDialog& dialog, bool ask, const std::function<void()>& save);

// Enter in a cam dialog's value fields (master length, slave lower and upper limit, in that order) commits
// the field instead of pressing the default button; true when the key was one of them.
bool CamCommitOnEnter(QObject* watched, QEvent* event, const QObject* const (&fields)[3],
                      const std::function<void(int field)>& commit);

inline const QColor kCamChartBackground{240, 240, 240};

// The chart area: shows the dialog's image and hands mouse, wheel and leaving to the dialog.
class CCamChartArea : public QWidget {
    Q_OBJECT

public:
    explicit CCamChartArea(QWidget* parent = nullptr);

    QImage image;
    // A new image of the area's size in device pixels, for the dialog to paint and keep.
    QImage NewImage() const;
    // The colour under a point of the area (logical pixels); invalid outside the image.
    QColor PixelAt(const QPoint& at) const;

signals:
    // A paint found the image no longer fitting the area (it was resized or never drawn).
    void NeedsDrawing();
    void MouseEvent(QMouseEvent* event);
    void Left();
    // +1 for a step down (or none), -1 for a step up.
    void Wheel(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

#pragma once
// What the cam dialogs share: their texts and warnings by key, the question on Cancel with unsaved edits,
// and the chart area each draws into an image of its own and reads back for hit tests.

#include <QColor>
#include <QImage>
#include <QWidget>

QString CamText(const char* key);
void CamWarn(const char* key);

// Cancel with unsaved edits asks "210994": Yes saves as OK does, No discards, Cancel stays.
enum class CamCancelAnswer { Save, Discard, Stay };
CamCancelAnswer AskCamCancel();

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
    // Before every paint: a dialog whose image no longer fits the area draws it again.
    void Painted();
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

#pragma once
// The preview of the shear and cut dialogs: a point table sampled by its laws and drawn as position, speed
// and acceleration into a kept image without antialiasing, and the hover read-out that tests the image's
// pixel colours under the pointer.

#include "ladrion/cam/camchartpanels.h"
#include "ladrion/cam/camlaws.h"
#include "ladrion/cam/sheartable.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

class CShearPreview {
public:
    ShearTable table;
    // Decimals of the red speed extremes and of the speed read-out (the chasing shear shows two).
    int speedExtremeDecimals = 6;
    int speedReadoutDecimals = 6;
    // Two-decimal position labels and read-out.
    bool showDecimals = false;
    // The cut instructions: x in master units rather than cycle degrees, and the position plot keeps the
    // table's lower end (0 on its bottom) instead of mirroring its top.
    bool masterAxis = false;

    // Samples the table and paints the whole preview into image (its device-independent size).
    void Draw(QImage& image);
    // The read-out at a point of the image whose pixel has the given colour: the text to show (empty off
    // the curves), or nothing when the tooltip keeps its text.
    std::optional<QString> Hover(const QPointF& at, const QColor& pixel) const;

    const std::vector<CamEvalPoint>& Samples() const { return m_samples; }
    const CamExtremes& Extremes() const { return m_extremes; }
    double PositionMax() const { return m_chart.Scale(0).top; }
    const CCamChartPanels& Chart() const { return m_chart; }
    // Where a master position and a value of a plot (0 to 2) are drawn.
    double MasterToPixel(double master) const;
    double ValueToPixel(int plot, double value) const;

private:
    void Sample();

    std::vector<CamEvalPoint> m_samples;
    CamExtremes m_extremes;
    CCamChartPanels m_chart;
};

class CCamChartArea;
class QMouseEvent;

// The dialogs' side: the preview drawn into the chart area's kept image, and a mouse move over the area
// turned into the tooltip (tip holds the last text).
void ShearDrawChart(CCamChartArea* chart, CShearPreview& preview);
void ShearHover(CCamChartArea* chart, const CShearPreview& preview, QMouseEvent* event, QString& tip);

#pragma once
// The three stacked plots of every cam chart: position, speed and acceleration of a sampled table over the
// master axis, each in its frame with a dotted grid, its title, value labels at the left and master labels
// below, the curve clipped to the frame, and the speed and acceleration peaks in red with their own values.
// A speed or acceleration that stays within the table's resolution is zero: it is drawn flat at 0 on the
// default scale, without peaks, so rounding noise is never scaled up to fill a plot and a table draws the
// same chart after it was stored and read again.

#include "ladrion/cam/camlaws.h"

#include <QColor>
#include <QSizeF>

#include <vector>

class QPainter;

struct CamChartScale {
    double top = 0;
    double bottom = 0;
};

class CCamChartPanels {
public:
    // What a chart shows. The master labels run from 0 to axisLength (the master length, or 360 for
    // cycle degrees) with axisDecimals.
    struct Content {
        const std::vector<CamEvalPoint>* samples = nullptr;
        double masterLength = 0;
        double axisLength = 0;
        int axisDecimals = 0;
        int positionDecimals = 0;
        int speedPeakDecimals = 2;
        CamChartScale position;
        // The smallest speed and acceleration steps the table's numbers carry (CamTableResolution).
        CamResolution resolution;
    };

    // Paints the frame, the plots, their labels, curves and peaks over the whole size.
    void Paint(QPainter& painter, const QSizeF& size, const Content& content);

    // Where a master position and a value of a plot (0 to 2) are drawn, from the last painting.
    double MasterToPixel(double master) const;
    double ValueToPixel(int plot, double value) const;
    double Left() const { return m_left; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double TopPixel(int plot) const { return m_top[plot]; }
    double Zero(int plot) const { return m_zero[plot]; }
    CamChartScale Scale(int plot) const { return m_scale[plot]; }
    // Whether the speed (1) or acceleration (2) plot was zero within the resolution.
    bool IsFlat(int plot) const { return m_flat[plot]; }

    inline static const QColor kCurve{68, 138, 202};
    inline static const QColor kMarker{250, 250, 0};

private:
    double Value(int plot, const CamEvalPoint& sample) const;

    double m_masterLength = 0;
    double m_left = 0;
    double m_width = 0;
    double m_height = 0;
    double m_top[3] = {};
    double m_zero[3] = {};
    CamChartScale m_scale[3];
    bool m_flat[3] = {};
};

// A number with the decimals, never "-0.00..." for a value that rounds to zero.
QString CamFixedText(double value, int decimals);

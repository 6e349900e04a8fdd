#pragma once
// The segments of the older cam dialogs drawn on their three charts (position, speed, acceleration over the
// master): each segment owns five series, created together so their ids follow each other, and is redrawn
// in them alone when it changes.

#include <QColor>

#include <vector>

class CSTGrid;

struct STLineParam {
    double startMaster = 0;
    double startMaster2 = 0; // second unit: master pulses (the shear dialogs)
    double startSlave = 0;
    double startSlave2 = 0; // second unit: slave per master pulse of one degree
    double startSpeed = 0;
    double endMaster = 0;
    double endMaster2 = 0;
    double endSlave = 0;
    double endSlave2 = 0;
    double endSpeed = 0;
    int shape = 0;
    int firstSerie = -1;
};

// The three charts and how a segment is sampled on them.
struct CamSegmentCharts {
    CSTGrid* position = nullptr;
    CSTGrid* speed = nullptr;
    CSTGrid* accel = nullptr;
    int resolution = 1;      // samples over the full master range
    double masterRange = 1;  // the full master range
    bool secondUnit = false; // speed and acceleration from the second-unit slaves
};

inline const QColor kCamSegmentLine{0, 128, 255};
inline const QColor kCamSegmentPoint{255, 186, 15};

// The segment's curve on the charts: in five new series (create) or refilled in its own. Curves widen the
// charts' value ranges; the left axes follow them.
void CamDrawSegment(STLineParam& segment, bool create, const CamSegmentCharts& charts);
// Removes the segment's five series from the charts.
void CamRemoveSegment(const STLineParam& segment, const CamSegmentCharts& charts);
// How many samples a segment of the shape gets (one more than the intervals).
int CamSegmentSampleCount(const STLineParam& segment, const CamSegmentCharts& charts);

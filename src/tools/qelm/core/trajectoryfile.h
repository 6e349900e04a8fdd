#pragma once
// The two files of a trajectory recording, without windows: the CSV trajectory file (a "Time(ms)" column
// and a "name:key" column per channel) and the trajectory data file (the archive of the trajectory group).
// The readers check every channel against the module before they hand anything back, so a refused file
// leaves the recording shown as it was.

#include "tools/qelm/core/qelmdata.h"

#include <QList>
#include <QString>

namespace qelm {

// At most eight channels record at once; a CSV header holds two columns for each.
constexpr int kMaxTrajectoryChannels = 8;
constexpr int kMaxTrajectoryCsvFields = 2 * kMaxTrajectoryChannels;

// The colour (R | G << 8 | B << 16) a channel at a position 0 to 7 starts with: each shows on the chart's
// black background.
std::uint32_t TrajectoryChannelColour(int index);

// One recorded channel: its key text ("%s:%u") and its points.
struct tagTrajectoryColumn {
    QString strKey;
    QList<SChartXYPoint> arrPoints;
};

// A recording read back: copies of the module's parameters with the file's channel numbers, and what the
// file gives each channel's curve (CSV: only the points; a data file: also colour, offset, gain and the
// hidden bit in m_nKind).
struct tagTrajectoryImport {
    QList<CFunParameter> arrParams;
    QList<CFunParameter> arrCurves;
};

// The CSV text of the columns: the header row, then row r holding each column's point r (time "%lld" cut
// toward zero, value "%f") or two empty fields past its last point.
QString WriteTrajectoryCsv(const QList<tagTrajectoryColumn>& columns);

// The module parameter a file's channel stands for: the register address must name a parameter of the
// module, and the channel number may not pass the channel count of the group that holds it (a trajectory
// group's own count is always 1, which would refuse every channel of a multi-channel parameter).
CFunParameter* FindTrajectoryParameter(CQelmModuleData& module, std::uint32_t key);

// Reads a CSV trajectory text: 1 with every channel and its points, 0 for a header of no or more than 16
// fields, an even field other than "Time(ms)", an odd field without ":", or a channel the module refuses.
// A row's empty time or value cell, or a number beyond the range of a double, gives no point for that
// channel.
int ReadTrajectoryCsv(const QString& text, CQelmModuleData& module, tagTrajectoryImport& read);

// Reads a trajectory data file into file (the group as it was saved): 1 with the channels, 0 for a file
// that does not read or a channel the module refuses.
int ReadTrajectoryData(const QString& path, CQelmModuleData& module, CFunGroup& file,
                       tagTrajectoryImport& read);

} // namespace qelm

#pragma once
// The sequence monitor's whole state as it is stored: link, period, channels, the six series with their
// points, trigger, buffer and view settings. No widgets, so the readers can be fed any bytes.

#include "trellink/commtypes.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/oscilloelem.h"

#include <QDateTime>
#include <QList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class CArchive;

namespace stepwatch {

struct tagSequencePoint {
    double dTime = 0; // ms
    double dValue = 0;

    bool operator==(const tagSequencePoint&) const = default;
};

struct tagSequenceSeries {
    qint32 bStep = 0;
    double dOffset = 0;
    double dScale = 1.0;
    quint32 dwColor = 0; // RGB
    quint8 bShown = 0;
    double dTriggerMark = -1; // ms; negative: none
    std::vector<tagSequencePoint> points;

    // The point nearest to the time (of two at one time the later); none when empty or before the first.
    std::optional<size_t> NearestPoint(double time) const;
    bool operator==(const tagSequenceSeries&) const = default;
};

struct tagSequenceState {
    static constexpr int kSeriesCount = 6;

    EnumInterfaceType nInterface = INTERFACE_COM;
    tagSerialInfo link;
    qint32 nPeriod = 20;     // ms
    qint32 nTimeStep = 1000; // ms per division
    QList<tagOscilloElem> channels;
    std::array<tagSequenceSeries, kSeriesCount> series;
    qint32 nTriggerEnable = 0;
    qint32 nTriggerChannel = 0;
    qint32 nTriggerCondition = 0;
    double dTriggerValue = 0;
    qint32 bMaximized = 0;
    qint32 bAutoSave = 0;
    qint32 nBufferSize = 3600000; // points per channel
    qint32 bStacked = 0;
    qint32 bFollow = 0;

    tagSequenceState();
    // Empties the channels, resets the six series (no points, default colour, hidden) and the trigger.
    void ResetChannels();
};

// The default colour (RGB) of the series at a position 0 to 5.
quint32 SequenceDefaultColor(int position);
// Stores or loads the state in file order. Storing with a cut time writes each series' points up to and
// including the one nearest to it. A stream ending early raises the archive's end-of-file error with what
// was read before it kept.
void SerializeSequenceState(CArchive& ar, tagSequenceState& state,
                            std::optional<double> cutTime = std::nullopt);

// The header and data rows of the channels' points.
QList<tagCsvData> SequenceCsvRows(const tagSequenceState& state);
// Takes the channels and points of CSV rows; a malformed header returns false and changes nothing.
bool ApplySequenceCsvRows(const QList<tagCsvData>& rows, tagSequenceState& state);

// Writes the state file through a temporary file, so a failed write leaves the previous one; the missing
// folders are created. 1 on success.
int SaveSequenceStateFile(const QString& path, const tagSequenceState& state,
                          std::optional<double> cutTime = std::nullopt);
// Loads a state file. 0 and the state unchanged for a missing or unreadable file; -1 and the state unchanged
// for a file of more channels than the monitor has; 0 with the part read before the end kept for a short
// file; 1 on success. A trigger on a channel or condition that is not there comes back off.
int LoadSequenceStateFile(const QString& path, tagSequenceState& state);
// The points as CSV: UTF-8 with its mark, or the legacy code page when ansi is set. 1 on success.
int ExportSequenceCsv(const QString& path, const tagSequenceState& state, bool ansi);
// Reads a CSV file; 0 and nothing changed for a missing, empty or malformed file.
int ImportSequenceCsv(const QString& path, tagSequenceState& state);

// The automatic sample file's name for a local time: "%4d%02d%02d%02d%02d%02d.data".
QString SequenceAutoSaveName(const QDateTime& localTime);
// Where a full buffer is cut: the time of point bufferSize / 2 - 1 of the first of the channels that holds
// bufferSize points (pointCount(k) points, timeAt(k, i) the time of one); none while no channel is full.
std::optional<double> SequenceTrimTime(int channelCount, int bufferSize,
                                       const std::function<size_t(int)>& pointCount,
                                       const std::function<double(int, size_t)>& timeAt);
enum class SequenceTrim { none, trimmed, saveFailed };

} // namespace stepwatch

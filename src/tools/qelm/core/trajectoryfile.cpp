/*
 * Turns recorded trajectories into CSV text and reads them back from CSV or from an archived
 * group. Both readers pass each channel's key to AddChannel, which looks the parameter up in the
 * module; a single refusal fails the whole file. They collect into a local import and move it out
 * at the end, so after a failure read is empty. In a result, arrParams and arrCurves run in
 * parallel, one entry per channel in the file's order.
 */
#include "tools/qelm/core/trajectoryfile.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qelm {

namespace {

const QString kTimeHeader = QStringLiteral("Time(ms)");

// The channel number in the high and the register address in the low 16 bits of a key.
std::uint16_t KeyChannel(std::uint32_t key) {
    // Key 135173 is 0x21005: channel 2, address 0x1005.
    return std::uint16_t(key >> 16);
}

std::uint16_t KeyAddress(std::uint32_t key) {
    return std::uint16_t(key & 0xFFFF);
}

// The copy of the module parameter that records the channel.
bool AddChannel(CQelmModuleData& module, std::uint32_t key, tagTrajectoryImport& read) {
    const CFunParameter* found = FindTrajectoryParameter(module, key);
    if (!found)
        return false;
    // A copy, so that the channel number does not reach the module's own parameter.
    CFunParameter parameter = *found;
    parameter.m_wChannel = KeyChannel(key);
    read.arrParams.append(parameter);
    return true;
}

} // namespace

std::uint32_t TrajectoryChannelColour(int index) {
    static constexpr std::uint32_t kColours[kMaxTrajectoryChannels] = {
        255 | 128 << 8 | 0 << 16, 255 | 0 << 8 | 255 << 16,   0 | 255 << 8 | 255 << 16,
        255 | 255 << 8 | 0 << 16, 192 | 192 << 8 | 192 << 16, 0 | 0 << 8 | 255 << 16,
        255 | 0 << 8 | 0 << 16,   0 | 255 << 8 | 0 << 16};
    // Positions outside 0 to 7 take the nearest end: 9 gives the green of 7.
    return kColours[std::clamp(index, 0, kMaxTrajectoryChannels - 1)];
}

QString WriteTrajectoryCsv(const QList<tagTrajectoryColumn>& columns) {
    QString text;
    QStringList fields;
    qsizetype rows = 0;
    for (const tagTrajectoryColumn& column : columns) {
        fields << kTimeHeader << column.strKey;
        rows = std::max(rows, column.arrPoints.size());
    }
    text += CCsvDataManager::RowText(fields) + u'\n';
    // Columns of 3 and 1 points give three rows, with the second column's fields empty in the last
    // two.
    for (qsizetype r = 0; r < rows; ++r) {
        fields.clear();
        for (const tagTrajectoryColumn& column : columns) {
            if (r < column.arrPoints.size()) {
                const SChartXYPoint& point = column.arrPoints[r];
                fields << FormatTrajectoryTime(point.X) << QString::asprintf("%f", point.Y);
            } else {
                fields << QString() << QString();
            }
        }
        text += CCsvDataManager::RowText(fields) + u'\n';
    }
    return text;
}

CFunParameter* FindTrajectoryParameter(CQelmModuleData& module, std::uint32_t key) {
    for (CFunGroup& group : module.m_arrGroups) {
        if (group.m_nKind < 0 || group.m_nKind > 2)
            continue;
        // The first group holding the address decides: channel 3 in a group with a count of 2 is
        // refused without looking at later groups.
        if (CFunParameter* found = group.FindParameter(KeyAddress(key)))
            return KeyChannel(key) <= group.m_wChannelCount ? found : nullptr;
    }
    return nullptr;
}

int ReadTrajectoryCsv(const QString& text, CQelmModuleData& module, tagTrajectoryImport& read) {
    read = {};
    tagTrajectoryImport channels;
    const QList<tagCsvData> rows = CCsvDataManager::ParseText(text);
    if (rows.isEmpty() || rows[0].arrData.size() > kMaxTrajectoryCsvFields)
        return 0;
    const QStringList& header = rows[0].arrData;
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i % 2 == 0) {
            if (header[i] != kTimeHeader)
                return 0;
            continue;
        }
        // The last colon counts, so a name may hold colons itself: "A:B:135173" gives key 135173.
        const qsizetype colon = header[i].lastIndexOf(u':');
        if (colon < 0 || !AddChannel(module, g_StrToUInt32(QStringView(header[i]).mid(colon + 1)), channels))
            return 0;
    }
    // Each odd header field added one parameter, so curve j belongs to fields 2j and 2j + 1.
    channels.arrCurves.resize(channels.arrParams.size());
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& fields = rows[r].arrData;
        // A short row ends early: with three fields, j = 1 would need index 3, so only channel 0
        // can get a point.
        for (qsizetype j = 0; j < channels.arrCurves.size() && 2 * j + 1 < fields.size(); ++j) {
            const QString& time = fields[2 * j];
            const QString& value = fields[2 * j + 1];
            if (time.isEmpty() || value.isEmpty())
                continue;
            const SChartXYPoint point{g_StrToDouble(time), g_StrToDouble(value)};
            // A number too large for a double has no place on the chart.
            if (std::isfinite(point.X) && std::isfinite(point.Y))
                channels.arrCurves[j].m_arrPoints.append(point);
        }
    }
    read = std::move(channels);
    return 1;
}

int ReadTrajectoryData(const QString& path, CQelmModuleData& module, CFunGroup& file,
                       tagTrajectoryImport& read) {
    read = {};
    CFunGroup loaded;
    if (!loaded.OpenFile(path) || loaded.m_arrParams.size() > kMaxTrajectoryChannels)
        return 0;
    tagTrajectoryImport channels;
    for (const CFunParameter& channel : loaded.m_arrParams)
        if (!AddChannel(module, quint32(channel.m_wChannel) << 16 | channel.m_wAddress, channels))
            return 0;
    // Copied rather than moved, because file receives the whole group below.
    channels.arrCurves = loaded.m_arrParams;
    read = std::move(channels);
    file = std::move(loaded);
    return 1;
}

} // namespace qelm

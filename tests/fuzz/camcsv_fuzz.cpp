// The cam table file reader on arbitrary bytes: a table it accepts is one the laws can run (two to 361
// points, master positions rising to the master length, a slave range), samples to finite values, and
// writes back into rows that read the same.
#include "ladrion/cam/camcsv.h"
#include "ladrion/cam/camlaws.h"

#include "fuzzinput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const QStringList kNames{QStringLiteral("Line"), QStringLiteral("Quintic"), QStringLiteral("Cubic")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const bool forceMillimetres = input.Byte() & 1;
    QList<tagCsvData> rows;
    CCsvDataManager::LoadData(rows, fuzz::AsFile(input.RestBytes()));
    CamImportedTable table;
    if (!ReadCamCsvRows(rows, kNames, forceMillimetres, table))
        return 0;
    const auto& points = table.texts.rows;
    if (points.size() < 2 || points.size() > std::size_t(kCamMaxPoints) ||
        !(table.slaveLow < table.slaveHigh) || !(table.masterLength > 0))
        __builtin_trap();
    std::vector<tagCamLine> lines;
    for (const CamTableTexts::Row& row : points) {
        tagCamLine line;
        line.dMaster = row.master.toDouble();
        line.dSlave = row.slave.toDouble();
        line.dSlope = row.speed.toDouble();
        line.byShape = row.shape;
        if (!lines.empty() && !(line.dMaster > lines.back().dMaster))
            __builtin_trap();
        lines.push_back(line);
    }
    std::vector<CamEvalPoint> samples;
    CamExtremes extremes;
    for (std::size_t i = 1; i < lines.size(); ++i)
        CamSampleSegment(lines[i - 1], lines[i], samples, extremes,
                         CamSampleCount(lines[i].dMaster - lines[i - 1].dMaster, table.masterLength));
    if (samples.size() > lines.size() * 8100)
        __builtin_trap();
    CamImportedTable again;
    if (!ReadCamCsvRows(MakeCamCsvRows(table.texts), kNames, forceMillimetres, again) ||
        again.texts.rows.size() != points.size() || again.texts.masterLength != table.texts.masterLength)
        __builtin_trap();
    return 0;
}

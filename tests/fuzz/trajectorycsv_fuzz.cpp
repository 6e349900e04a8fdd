// Feeds arbitrary text to the trajectory CSV import against a module with a one-channel and a four-channel
// group. A read either refuses the file or gives at most eight channels; what it read writes a text that
// reads back to the same channels and writes the same text again.

#include "fuzzinput.h"

#include "tools/qelm/core/trajectoryfile.h"

namespace {

qelm::CQelmModuleData Module() {
    qelm::CQelmModuleData module;
    for (const auto& [kind, channels, address] : {std::tuple{0, 1, 0x10}, {1, 4, 0x20}, {3, 1, 0x30}}) {
        qelm::CFunGroup group;
        group.m_nKind = kind;
        group.m_wChannelCount = std::uint16_t(channels);
        qelm::CFunParameter parameter;
        parameter.m_wAddress = std::uint16_t(address);
        group.m_arrParams.append(parameter);
        module.m_arrGroups.append(group);
    }
    return module;
}

QList<qelm::tagTrajectoryColumn> Columns(const qelm::tagTrajectoryImport& read) {
    QList<qelm::tagTrajectoryColumn> columns;
    for (qsizetype j = 0; j < read.arrParams.size(); ++j)
        columns.append({read.arrParams[j].GetKeyText(), read.arrCurves[j].m_arrPoints});
    return columns;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qelm::CQelmModuleData module = Module();
    const QString text = QString::fromUtf8(fuzz::ToByteArray(data, size));
    qelm::tagTrajectoryImport read;
    if (!qelm::ReadTrajectoryCsv(text, module, read)) {
        if (!read.arrParams.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (read.arrParams.size() > qelm::kMaxTrajectoryChannels ||
        read.arrCurves.size() != read.arrParams.size())
        __builtin_trap();
    // A header of the time column alone reads, but no export writes it.
    if (read.arrParams.isEmpty())
        return 0;
    QString written = qelm::WriteTrajectoryCsv(Columns(read));
    written.replace(u'\n', u"\r\n"_qs);
    qelm::tagTrajectoryImport back;
    if (!qelm::ReadTrajectoryCsv(written, module, back) || back.arrParams.size() != read.arrParams.size())
        __builtin_trap();
    QString again = qelm::WriteTrajectoryCsv(Columns(back));
    again.replace(u'\n', u"\r\n"_qs);
    if (again != written)
        __builtin_trap();
    return 0;
}

/*
 * Reads a module definition from CSV rows into a module's groups and parameters. The first row
 * describes the module; after it, a GROUP row opens a group and the rows below it fill that group
 * until the next one. Rows are collected in a working group that is copied into the module when it
 * closes, so the last group needs a closing step after the loop. Channel counts are passed on to
 * the groups at the end, once all of them are present.
 */
#include "tools/qelm/core/moduledefinition.h"

#include "tools/qelm/core/definitionnumber.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/core/trajectoryfile.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"

#include <QFileInfo>

#include <algorithm>

namespace qelm {

namespace {

// FillParameter reads cells 0 to 13 without checking, so shorter rows have to be skipped before it
// is called.
constexpr qsizetype kParameterCells = 14;
constexpr std::int32_t kTrajectoryGroupKind = 3;

void FillParameter(CFunParameter& p, const QStringList& cells) {
    // One object is reused for all rows, so it is reset first; otherwise fields that a row does
    // not set would carry over from the row before.
    p = CFunParameter();
    p.m_wAddress = std::uint16_t(ParseDefinitionNumber(cells[0]));
    p.m_wBitField = std::uint16_t(ParseDefinitionNumber(cells[1]));
    p.m_wExtra = std::uint16_t(ParseDefinitionNumber(cells[2]));
    p.m_strNameKey = cells[3];
    p.m_strCode = cells[4];
    p.m_strUnit = cells[5];
    p.m_nKind = std::int32_t(ParseDefinitionNumber(cells[6]));
    p.m_nAccess = std::int32_t(ParseDefinitionNumber(cells[7]));
    p.m_nFormat = std::int32_t(ParseDefinitionNumber(cells[8]));
    p.m_dwDefault = ParseDefinitionNumber(cells[9]);
    // All channel slots start from the default, so the values are defined before anything has been
    // read from a module.
    std::fill(std::begin(p.m_dwValues), std::end(p.m_dwValues), p.m_dwDefault);
    p.m_dwMin = ParseDefinitionNumber(cells[10]);
    p.m_dwMax = ParseDefinitionNumber(cells[11]);
    p.m_strComboKey = cells[12].trimmed();
    p.m_strDescKey = cells[13];
}

void ReadHeader(CQelmModuleData& module, const QStringList& cells) {
    // Cells are taken as far as the row has them; a missing one leaves the module's member
    // unchanged.
    if (cells.size() > 0)
        module.m_strName = cells[0];
    if (cells.size() > 1)
        module.m_nModuleCode = std::int32_t(g_StrToUInt32(cells[1]));
    if (cells.size() > 2)
        module.m_wChannelCount1 = std::uint16_t(g_StrToUInt32(cells[2]));
    if (cells.size() > 3)
        module.m_wChannelCount2 = std::uint16_t(g_StrToUInt32(cells[3]));
}

} // namespace

int DefinitionTypeId(const QString& path) {
    bool ok = false;
    // The name without its last extension has to be a number as a whole: "12.module" gives 12,
    // "12a.module" gives 0.
    const int type = QFileInfo(path).completeBaseName().toInt(&ok);
    return ok ? type : 0;
}

QString ReadDefinitionTitle(const QString& path) {
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path) || rows[0].arrData.isEmpty())
        return {};
    return rows[0].arrData[0];
}

int CQelmModuleData::LoadDefinition(const QString& path) {
    QList<tagCsvData> rows;
    if (!CCsvDataManager::LoadData(rows, path) || rows.isEmpty())
        return 0;
    // Changes to the module begin here, so a file that cannot be loaded leaves it untouched.
    m_nTypeId = DefinitionTypeId(path);
    m_arrGroups.clear();
    ReadHeader(*this, rows[0].arrData);
    CFunGroup group;
    CFunParameter parameter;
    const auto closeGroup = [&] {
        // A trajectory group's channels each start in a colour of their own, none black on the black chart.
        if (group.m_nKind == kTrajectoryGroupKind) {
            for (qsizetype i = 0; i < group.m_arrParams.size(); ++i)
                group.m_arrParams[i].m_nColor = std::int32_t(TrajectoryChannelColour(int(i)));
        }
        if (group.m_nNumber != 0)
            m_arrGroups.append(group);
        // Number 0 means that no group is open. It keeps a second close from appending the same
        // group again, and it makes the rows after an incomplete GROUP row fall through unused.
        group.m_nNumber = 0;
    };
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows[r].arrData;
        if (!cells.isEmpty() && cells[0] == u"GROUP") {
            closeGroup();
            if (cells.size() >= 3) {
                group = CFunGroup();
                // closeGroup has already appended the previous group, so the size plus one gives
                // consecutive numbers from 1.
                group.m_nNumber = int(m_arrGroups.size()) + 1;
                group.m_nKind = std::int32_t(g_StrToUInt32(cells[1]));
                group.m_strName = cells[2];
            }
            continue;
        }
        if (group.m_nNumber == 0 || cells.size() < kParameterCells)
            continue;
        FillParameter(parameter, cells);
        // A row without a bit field describes a whole register. One with a bit field is attached
        // to the register of the same address in this group, so that register's row must come
        // earlier; without an owner the row is dropped.
        if (parameter.m_wBitField == 0) {
            parameter.m_nIndex = int(group.m_arrParams.size()) + 1;
            group.m_arrParams.append(parameter);
        } else if (CFunParameter* owner = group.FindParameter(parameter.m_wAddress)) {
            parameter.m_nIndex = int(owner->m_arrBits.size()) + 1;
            owner->m_arrBits.append(parameter);
        }
    }
    closeGroup();
    NormalizeChannelCounts();
    return 1;
}

} // namespace qelm

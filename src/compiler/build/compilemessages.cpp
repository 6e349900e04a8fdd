/*
 * Makes error records for the compile page and later puts the unit's name and place before their
 * text. CompileRecord looks the text up by its code; NameMessagePlace then rewrites that text
 * according to the position kind. Placing comes last because a caller may still change the
 * position after the record is made.
 */
#include "compiler/build/compilemessages.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "platform/formatter.h"

#include <algorithm>

namespace compiler {

// The number is the enum value plus one, padded to two digits: NoProjectFolder (1) gives E0502,
// NoStepForm (9) gives E0510. Inserting a value in the middle of the enum shifts the codes after
// it.
QString CompileMessageCode(CompileCode code) {
    return QStringLiteral("E05%1").arg(int(code) + 1, 2, 10, QLatin1Char('0'));
}

std::unique_ptr<tagErrorMessage> CompileRecord(const QString& code, const QString& file, int line,
                                               int argument) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = code;
    record->strFilePath = file;
    record->nType = ERROR_TYPE_ERROR;
    record->nPage = ERROR_PAGE_COMPILE;
    // Lines count from 0 here, so 0 is a real place and only a negative line means none.
    record->nPosKind = line >= 0 ? ERROR_POS_LINE : ERROR_POS_NONE;
    record->nLine = line;
    // A code without a text shows as itself, so the record is never blank for that reason.
    if (!CErrorCenter::GetMessageText(record.get()))
        record->strMessage = code;
    else if (argument >= 0 && record->strMessage.contains(QLatin1String("%d")))
        record->strMessage = platform::FormatText(record->strMessage, argument);
    return record;
}

std::unique_ptr<tagErrorMessage> CompileRecord(CompileCode code, const QString& file, int line) {
    return CompileRecord(CompileMessageCode(code), file, line);
}

void NameMessagePlace(tagErrorMessage& record, const QString& unit, const QList<int>& networkRows) {
    if (record.nType != ERROR_TYPE_ERROR && record.nType != ERROR_TYPE_WARNING)
        return;
    QString text;
    switch (record.nPosKind) {
    case ERROR_POS_LADDER:
        // The rows must ascend for the search. With networks starting at rows 2, 5 and 9, row 6
        // lies in network 2; row 0 finds none and is raised to 1.
        if (record.nLadderRow >= 0 && !networkRows.isEmpty()) {
            // Rows above the first network (comments) count to it.
            const auto after = std::upper_bound(networkRows.begin(), networkRows.end(), record.nLadderRow);
            const int network = std::max(1, int(after - networkRows.begin()));
            text = platform::FormatText(g_language.GetString(QStringLiteral("3962113")), unit, network,
                                        record.strMessage);
        }
        break;
    case ERROR_POS_LINE:
        if (record.nLine >= 0)
            text = platform::FormatText(g_language.GetString(QStringLiteral("3962114")), unit,
                                        record.nLine + 1, record.strMessage);
        break;
    case ERROR_POS_SFC:
    case ERROR_POS_LADDER_IN_SFC:
        text = platform::FormatText(g_language.GetString(QStringLiteral("3962116")), unit,
                                    record.nChartRow + 1, record.nChartCol + 1, record.strMessage);
        break;
    default:
        break;
    }
    // Also takes the positions left unplaced above, such as a ladder row when the unit has no
    // network rows.
    if (text.isEmpty())
        text = platform::FormatText(g_language.GetString(QStringLiteral("3962117")), unit, record.strMessage);
    if (!text.isEmpty())
        record.strMessage = text;
}

} // namespace compiler

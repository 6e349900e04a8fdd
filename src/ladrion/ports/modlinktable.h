#pragma once
// The rules of a Modbus master link table as its editor shows it: nine text columns per entry, each cell
// checked against the function's count limit and the model's D, M and R ranges, and the table rebuilt from
// the cell texts. No widgets here; the dialog shows the texts on its grid.

#include "baslet/sysblock/modlinkarray.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class IHardwareDobrin;

namespace modlink {

enum Column {
    ColRow = 0,
    ColStation,
    ColKind,
    ColFunction,
    ColTrigger, // the M element
    ColRemote,  // the slave address
    ColCount,
    ColLocal, // the master element
    ColComment,
    kColumns
};

using RowTexts = std::array<QString, kColumns>;

// A refused cell: the message key and its formatted text; both empty for a function text that matches
// none, which is refused without a message.
struct CellError {
    QString key;
    QString text;
};

// The first and last numbers of the model's D, M and R elements.
struct ElementRanges {
    int dFirst = 0;
    int dLast = -1;
    int mFirst = 0;
    int mLast = -1;
    int rFirst = 0;
    int rLast = -1;
    bool hasR = false;
};
// The ranges and the entry limit from the model; false without a hardware interface.
bool ReadModelLimits(IHardwareDobrin* hardware, ElementRanges& ranges, int& entryLimit);

// The function codes in the order of the drop-down list (the others come from stored or imported tables).
inline constexpr std::array<int, 6> kListedFunctions{3, 4, 16, 1, 2, 15};
inline constexpr std::array<int, 10> kFunctions{1, 2, 3, 4, 5, 6, 8, 15, 16, 65};
// Most registers or bits one request of the function moves.
int CountLimit(int function);
QString FunctionText(int function);
QString KindText(bool trigger);
// The nine column titles, "|"-separated.
QString Titles(bool decimal);
// The texts of the drop-down lists of columns 2 and 3.
QString KindList();
QString FunctionList();

// What the edit of column 2 or 4 makes of column 4 so the two agree: its new text when it changes, and
// whether the person is told that the kind names no M element.
struct TriggerFix {
    std::optional<QString> trigger;
    bool warn = false;
};

// The checks of one table's cells, with the ten function texts and the two kind texts read once from the
// language table.
class CModLinkRules {
public:
    CModLinkRules(const ElementRanges& ranges, bool decimal);
    bool IsDecimal() const { return m_bDecimal; }
    void SetDecimal(bool decimal) { m_bDecimal = decimal; }

    // The grid texts of the entry in grid row `row`.
    RowTexts TextsOf(const CMODLINKItem& entry, int row) const;
    TriggerFix KeepKindAndTrigger(int editedCol, const QString& kind, const QString& trigger,
                                  const CMODLINKItem& entry) const;

    // Checks one cell's text and on success stores it into the entry; an empty cell passes and changes
    // nothing. functionText is column 3 of the same row (the count's limit). shown: the text the cell then
    // shows (upper case for the element columns).
    std::optional<CellError> ApplyCell(CMODLINKItem& entry, int col, const QString& text,
                                       const QString& functionText, QString* shown = nullptr) const;

    struct RebuildError {
        int row = 0; // the grid row, 1 for the first entry
        int col = 0;
        CellError error;
    };
    // The table from the rows' texts (rows[0] is grid row 1): empty rows leave no entry, the first refused
    // cell stops it. The table keeps its header bytes; on success the radix goes into byDecimal.
    std::optional<RebuildError> Rebuild(const std::vector<RowTexts>& rows, CModLinkArray& table) const;
    static bool IsEmptyRow(const RowTexts& row);

private:
    std::optional<CellError> CheckNumber(const QString& text, int first, int last, int& value) const;
    std::optional<CellError> CheckTrigger(const QString& text, int& number) const;
    std::optional<CellError> CheckLocal(const QString& text, quint16& elem) const;

    int FunctionOf(const QString& text) const;

    ElementRanges m_ranges;
    bool m_bDecimal;
    std::array<QString, kFunctions.size()> m_functionTexts;
    QString m_kindNone;
    QString m_kindTrigger;
};

} // namespace modlink

// Variables built from table rows (CSV import, clipboard, the structure and variable grids).
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

#include <array>

namespace {

// Cells a row needs, by mode.
constexpr std::array<int, 4> kMinCells = {4, 7, 5, 7};

// Column numbers of the cells in a row; -1 marks a cell the mode does not have, which Cell then
// reads as empty.
struct RowCells {
    int type = 2;
    int init = -1;
    int hold = -1;
    int address = -1;
    int comment = -1;
    int newValue = -1;
    int io = -1;
};

RowCells CellsOf(int mode, qsizetype count) {
    switch (mode) {
    case VAR_ROW_STRUCT_MEMBER:
        // The fourth cell depends on the row's length: it is the comment in a row of 4 cells and
        // the initial value in a longer one.
        return count >= 5 ? RowCells{.init = 3, .comment = 4} : RowCells{.comment = 3};
    case VAR_ROW_USER_TABLE:
        return {.init = 3, .hold = 4, .address = 5, .comment = 6, .newValue = count > 7 ? 7 : -1};
    case VAR_ROW_FB_INSTANCE:
        return {.init = 3, .comment = 4};
    default:
        // The IO type sits in cell 2 here and pushes the data type and what follows one column to
        // the right.
        return {.type = 3, .init = 4, .hold = 5, .comment = 6, .io = 2};
    }
}

QString Cell(const QStringList& row, int index) {
    return index >= 0 && index < row.size() ? row[index] : QString();
}

} // namespace

// Checks the cells one after another and returns null at the first that does not fit, so a caller
// never gets a half-filled variable. ownerName is the structure or unit the variable would belong
// to.
std::unique_ptr<CVarItem> CVarItem::CreateByStr(const QStringList& row, int mode,
                                                const CVarStructData* structs, const QString& ownerName,
                                                const std::function<bool(const QString&)>& nameInUse) {
    // The mode is checked before it indexes kMinCells. The smallest minimum, 4 cells, covers the
    // direct reads below: cell 1, the type in cell 2 or 3 and the IO type in cell 2.
    if (mode < 0 || mode >= int(kMinCells.size()) || row.size() < kMinCells[mode])
        return nullptr;
    const RowCells cells = CellsOf(mode, row.size());
    auto item = std::make_unique<CVarItem>();
    item->m_strName = row[1].trimmed();
    if (!IsValidName(item->m_strName) || (nameInUse && nameInUse(item->m_strName)))
        return nullptr;
    if (!item->SetDataTypeByText(row[cells.type]))
        return nullptr;

    const int elemType = item->IsArray() ? item->m_nElemType : item->m_nDataType;
    const bool isFb =
        elemType == VAR_TYPE_STRUCT && item->m_strTypeName.startsWith(u"FB_", Qt::CaseInsensitive);
    if (mode == VAR_ROW_STRUCT_MEMBER && elemType == VAR_TYPE_POINTER)
        return nullptr;
    // The instance mode takes nothing but a single function block. The other modes refuse them,
    // except the local table, which takes a single one but no array.
    if (mode == VAR_ROW_FB_INSTANCE ? (!isFb || item->IsArray())
                                    : (isFb && (mode != VAR_ROW_LOCAL_TABLE || item->IsArray())))
        return nullptr;
    if (elemType == VAR_TYPE_STRUCT) {
        const CVarItem* def = structs ? structs->FindStructByName(item->m_strTypeName) : nullptr;
        // A structure must not end up inside itself: with owner A, type A is refused, and so is
        // type B when B contains A.
        if (!def || def->m_strName.compare(ownerName, Qt::CaseInsensitive) == 0 ||
            (!ownerName.isEmpty() && structs->CheckStructLoop(def, ownerName)))
            return nullptr;
        // Takes over the definition's spelling, so "motor" typed for "Motor" is stored as "Motor".
        item->m_strTypeName = def->m_strName;
        if (isFb)
            item->m_dwKind |= kVarKindFbInstance;
    }
    if (!item->SetInitVal(Cell(row, cells.init)))
        return nullptr;
    // Only the word Hold, in any case, sets the flag; other text or a missing cell gives 0.
    item->m_bRetain = Cell(row, cells.hold).trimmed().compare(u"Hold", Qt::CaseInsensitive) == 0 ? 1 : 0;
    const QString address = Cell(row, cells.address).trimmed().toUpper();
    if (!address.isEmpty()) {
        const int symType = g_IsElemAddress(address, 0);
        if (symType != SYM_ELEM && symType != SYM_WORD_BIT)
            return nullptr;
        item->m_strAddress = address;
    }
    // An empty new value is skipped, while an empty initial value is still passed to SetInitVal
    // above.
    if (!Cell(row, cells.newValue).isEmpty() && !item->SetNewVal(Cell(row, cells.newValue)))
        return nullptr;
    if (cells.io >= 0)
        item->SetIoTypeStr(row[cells.io]);
    item->SetRemark(Cell(row, cells.comment));
    item->m_bNew = 1;
    return item;
}

// This structure is the owner, so both a member name already used here and a type that contains
// this structure are refused. The member is only created; adding it is left to the caller.
std::unique_ptr<CVarItem> CVarItem::CreateMemberByStr(const QStringList& row, int mode,
                                                      const CVarStructData* structs) const {
    return CreateByStr(row, mode, structs, m_strName,
                       [this](const QString& name) { return FindMemberByName(name) != nullptr; });
}

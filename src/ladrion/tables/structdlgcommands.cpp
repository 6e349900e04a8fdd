// The structure editor's commands: its context menu, insert, append and delete, the clipboard between
// structures, and "Struct.csv".
#include "ladrion/shell/csvexport.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/tables/csvimport.h"
#include "ladrion/tables/structdlg.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

// Just the import chooser starts from this name; ExportCsv suggests the structure's own name.
const QString kCsvName = QStringLiteral("Struct.csv");

// The items of the context menu, in its order.
struct MenuEntry {
    const char16_t* key;
    int command;
};
constexpr MenuEntry kMenuEntries[] = {
    {u"200039", CStructDlg::ID_CUT},    {u"200040", CStructDlg::ID_COPY},
    {u"200041", CStructDlg::ID_PASTE},  {u"200043", CStructDlg::ID_SELECT_ALL},
    {u"200045", CStructDlg::ID_INSERT}, {u"200046", CStructDlg::ID_DELETE},
    {u"200049", CStructDlg::ID_APPEND}, {u"200150", CStructDlg::ID_IMPORT},
    {u"200151", CStructDlg::ID_EXPORT}, {u"200201", CStructDlg::ID_EXPORT_HMI},
};

// This looks for the format alone and does not read the data, so PasteMembers must still be ready
// for a block that fails to read.
bool ClipboardHoldsMembers() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(g_ClipboardMimeType(CCustomVarData::m_ClipFormatStruct));
}

} // namespace

// Both the context menu and RunCommand ask here, so a rule changed in this place holds for the two
// of them.
bool CStructDlg::IsCommandEnabled(int command) const {
    const bool readOnly = m_nMode == MODE_READ_ONLY;
    const auto [first, last] = GetSelectedRows();
    const bool selected = first <= last;
    switch (command) {
    case ID_EXPORT_HMI:
        return false;
    case ID_INSERT:
    case ID_APPEND:
    case ID_IMPORT:
        return !readOnly;
    case ID_CUT:
    case ID_DELETE:
        // Cutting and deleting need a second member, because a structure must not be left without
        // any. Copying changes nothing and stays possible in read-only mode.
        return !readOnly && selected && MemberCount() > 1;
    case ID_COPY:
        return selected;
    case ID_PASTE:
        return !readOnly && ClipboardHoldsMembers();
    default:
        return true;
    }
}

void CStructDlg::RunCommand(int command) {
    // The rule is asked again because Ctrl+V arrives here without passing through the menu.
    if (!IsCommandEnabled(command))
        return;
    switch (command) {
    case ID_CUT:
        // The members are deleted only once they are on the clipboard; after a failed copy they
        // stay in the structure.
        if (CopyMembers())
            DeleteMembers();
        break;
    case ID_COPY:
        CopyMembers();
        break;
    case ID_PASTE:
        PasteMembers();
        break;
    case ID_SELECT_ALL:
        SelectAll();
        break;
    case ID_INSERT:
        // Before the current row; row 0 counts as row 1.
        AddMemberAt(std::clamp(m_pGrid->Row(), 1, MemberCount() + 1));
        break;
    case ID_DELETE:
        DeleteMembers();
        break;
    case ID_APPEND:
        // The row after the last member is the empty one, so with three members this is row 4 and
        // the new member gets index 3.
        AddMemberAt(MemberCount() + 1);
        break;
    case ID_IMPORT:
        ImportCsv();
        break;
    case ID_EXPORT:
        ExportCsv();
        break;
    default:
        break;
    }
}

void CStructDlg::OnMouseDown(int button) {
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (button != Qt::RightButton)
        return;
    if (row > 0 && col > 0) {
        // A right click inside the selection keeps it, so that a command can act on several rows;
        // a click outside moves the selection to the clicked cell first.
        const bool inRows = row >= std::min(m_pGrid->Row(), m_pGrid->RowSel()) &&
                            row <= std::max(m_pGrid->Row(), m_pGrid->RowSel());
        const bool inCols = col >= std::min(m_pGrid->Col(), m_pGrid->ColSel()) &&
                            col <= std::max(m_pGrid->Col(), m_pGrid->ColSel());
        if (!inRows || !inCols)
            m_pGrid->Select(row, col);
    }
    // Open text is committed before the menu appears, so that the commands work on what the user
    // sees.
    m_pGrid->FinishEditing();
    QMenu popup;
    for (const MenuEntry& entry : kMenuEntries)
        popup.addAction(g_language.GetString(QString::fromUtf16(entry.key)))->setData(entry.command);
    TrackContextMenu(popup, QCursor::pos(), this,
                     {[this](int command) { return IsCommandEnabled(command); },
                      [this](int command) { RunCommand(command); }});
}

// The structure and the grid must shift together, since a row finds its member by position.
// Inserting at row 2 creates member 1, and the former row 2 moves to row 3. At the empty row the
// same steps push that row down, which keeps it last.
void CStructDlg::AddMemberAt(int row) {
    m_pStruct->AddStructMember(row - 1);
    m_pGrid->InsertRow(row);
    ShowRow(row);
    PaintRow(row);
    NumberRows();
    m_bModified = true;
}

void CStructDlg::DeleteMembers() {
    const auto [first, last] = GetSelectedRows();
    // A structure keeps at least one member.
    for (int row = last; row >= first && MemberCount() > 1; --row) {
        m_pStruct->DeleteMember(row - 1);
        m_pGrid->RemoveRow(row);
        m_bModified = true;
    }
    NumberRows();
}

// Copies of the members travel in a scratch table that carries the structure's name, so the
// structure itself is not touched. The result tells ID_CUT whether it may delete.
bool CStructDlg::CopyMembers() {
    const auto [first, last] = GetSelectedRows();
    CCustomVarData scratch;
    scratch.m_strTableName = m_pStruct->m_strName;
    for (int row = first; row <= last; ++row)
        scratch.InsertVar(RowMember(row)->Copy(0));
    if (scratch.CopyToClip(CCustomVarData::m_ClipFormatStruct))
        return true;
    platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void CStructDlg::PasteMembers() {
    CCustomVarData scratch;
    if (!scratch.PasteFromClip(CCustomVarData::m_ClipFormatStruct)) {
        platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    QStringList used;
    for (int i = 0; i < MemberCount(); ++i)
        used << m_pStruct->GetMember(i)->m_strName;
    // The members go in before the topmost selected row: row 3 gives index 2, the header row is
    // raised to 0, and the empty row gives MemberCount(), which is the end.
    int index = std::clamp(std::min(m_pGrid->Row(), m_pGrid->RowSel()) - 1, 0, MemberCount());
    bool pasted = false;
    while (scratch.GetCount() > 0) {
        std::unique_ptr<CVarItem> member = scratch.GetAt(0)->Copy(0);
        // The entry is removed before the checks below, because their continue would otherwise
        // meet the same first entry again and the loop would not end.
        scratch.DeleteVar(0);
        // A member whose type is this structure, or holds it, would make the structure contain itself.
        const int elemType = member->IsArray() ? member->m_nElemType : member->m_nDataType;
        if (elemType == VAR_TYPE_STRUCT) {
            const CVarItem* type = m_pStructs ? m_pStructs->FindStructByName(member->m_strTypeName) : nullptr;
            // A structure type that the table does not know is skipped as well. A null table also
            // ends here, before the loop check uses it.
            if (!type || type->m_strName.compare(m_pStruct->m_strName, Qt::CaseInsensitive) == 0 ||
                m_pStructs->CheckStructLoop(type, m_pStruct->m_strName))
                continue;
        }
        member->m_strName = MakeUniqueName(member->m_strName, used, true);
        // Each new name joins the list at once, so two pasted members cannot end up with the same
        // name either.
        used << member->m_strName;
        m_pStruct->InsertMember(index++, std::move(member));
        pasted = true;
    }
    // When all members were skipped, the structure, the grid and the modified flag stay as they
    // were.
    if (!pasted)
        return;
    FillRows();
    m_bModified = true;
}

void CStructDlg::SelectAll() {
    // The empty last row is selected too, but GetSelectedRows cuts it off again before a command
    // works on the rows.
    m_pGrid->Select(1, COL_NAME, m_pGrid->Rows() - 1, m_pGrid->Cols() - 1);
}

void CStructDlg::ExportCsv() {
    ExportCsvRows(this, m_pStruct->m_strName + u".csv"_qs, [this] {
        QList<tagCsvData> rows;
        rows.reserve(m_pGrid->Rows());
        // Starting at row 0 puts the column headers on the first line of the file. The fields are
        // the texts shown in the grid, not values read from the members.
        for (int row = 0; row < m_pGrid->Rows(); ++row) {
            QStringList fields;
            for (int col = 0; col < COL_COUNT; ++col)
                fields << m_pGrid->TextMatrix(row, col);
            rows.append({fields});
        }
        return rows;
    });
}

void CStructDlg::ImportCsv() {
    QList<tagCsvData> rows;
    if (!ImportCsvRows(this, kCsvName, rows))
        return;
    std::vector<std::unique_ptr<CVarItem>> members;
    // Names are compared without regard to case, and only with members already accepted from this
    // file; the structure's present members do not count, as they are about to be replaced.
    const auto taken = [&members](const QString& name) {
        return std::any_of(members.begin(), members.end(), [&name](const auto& member) {
            return member->m_strName.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const tagCsvData& row : rows) {
        // A row that gives no member is passed over, and the remaining rows are still read.
        if (auto member = CVarItem::CreateByStr(row.arrData, VAR_ROW_STRUCT_MEMBER, m_pStructs,
                                                m_pStruct->m_strName, taken))
            members.push_back(std::move(member));
    }
    if (members.empty()) {
        platform::MessageBoxByKey(u"211024"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The old members are given up only after the file has yielded at least one new one, so an
    // unusable file leaves the structure unchanged.
    m_pStruct->Release();
    for (auto& member : members)
        m_pStruct->InsertMember(-1, std::move(member));
    FillRows();
    m_bModified = true;
    platform::MessageBoxByKey(u"210917"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

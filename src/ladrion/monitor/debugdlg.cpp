/*
 * Lists soft elements in a grid and sends the checked ones to the controller as one command. The
 * mode, fixed at construction, decides which rows FillRow admits, what value it proposes, which
 * columns show and which command SendRows issues. On OK the rows are read back from the grid's
 * text, checked and gathered into a new map by CollectCheckedRows, so what the user sees is what
 * is sent. A refused row or an unqueued request leaves the dialog open.
 */
#include "ladrion/monitor/debugdlg.h"

#include "ladrion/monitor/setelementvalues.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "trellink/commtypes.h"

#include <QCompleter>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// One width per grid column, in column order; InitGrid reads all five.
constexpr int kColumnTwips[] = {1000, 1300, 1300, 2000, 500};

// Always returns false, so that CheckRowValue can show the message and refuse the row in one
// statement.
bool ShowRowMessage(int row, const QString& key, const QString& text) {
    const QString prefix = platform::FormatText(platform::LookupText(QStringLiteral("210427")), row);
    platform::ShowMessageBox(platform::MessageBoxRequest{key, prefix + text, {}, platform::MB_OK});
    return false;
}

} // namespace

CDebugDlg::CDebugDlg(int mode, const CSoftAddrMap* elements, QWidget* parent)
    : CScrollDialog(IDD, parent), m_nMode(mode), m_pElements(elements) {
    QWidget* client = GetClient();
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pGrid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(440, 260);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CDebugDlg::OnGridDblClick);
    connect(m_pGrid, &CVSFlexGrid::BeforeEdit, this, &CDebugDlg::OnGridBeforeEdit);
    // The cancel flag is dropped here because OnGridStartEdit refuses nothing; OnGridBeforeEdit
    // does the refusing.
    connect(m_pGrid, &CVSFlexGrid::StartEdit, this,
            [this](int row, int col, bool&) { OnGridStartEdit(row, col); });
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CDebugDlg::OnGridAfterEdit);
}

bool CDebugDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    InitGrid();
    InitTexts();
    if (m_pElements)
        FillRows(*m_pElements, false);
    // FillRows starts again at row 1, so the forced elements replace rows filled from m_pElements
    // instead of following them.
    if (m_nMode == ModeForcedList) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            FillRows(frame->GetForceTable().GetForcedMap(), true);
    }
    return true;
}

void CDebugDlg::InitGrid() {
    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(g_language.GetString(QStringLiteral("210179"), 1));
    m_pGrid->SetCols(5);
    m_pGrid->SetFixedRows(1);
    // The fixed columns are the hidden column 0 and the element name.
    m_pGrid->SetFixedCols(2);
    for (int col = 0; col < 5; ++col)
        m_pGrid->SetColWidth(col, kColumnTwips[col]);
    m_pGrid->SetColHidden(0, true);
    // A release sends no values, and the forced list sends nothing at all, so the column without a
    // use is hidden. FillRow fills both columns regardless.
    m_pGrid->SetColHidden(ColValue, m_nMode == ModeUnforce);
    m_pGrid->SetColHidden(ColSend, m_nMode == ModeForcedList);
    m_pGrid->SetBackColorBkg(palette().button().color());
    m_pGrid->SetEditable(CVSFlexGrid::EditKbd);
}

void CDebugDlg::InitTexts() {
    // Ordered by mode, starting at ModeForce = 1: ModeWrite = 2 takes index 1, "210230". A mode
    // outside the range leaves the title alone.
    static const char* const kTitles[] = {"210231", "210230", "210232", "210233"};
    if (m_nMode >= ModeForce && m_nMode <= ModeForcedList)
        setWindowTitle(Text(kTitles[m_nMode - 1]));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
}

QString CDebugDlg::GetTypeName(int dataType) {
    switch (dataType) {
    case ZQM_DATA_BOOL:
        return QStringLiteral("BOOL");
    // Two types share one name, so the way back is not exact: GetTypeCode turns "INT" into
    // ZQM_DATA_INT even for a word. The double words behave alike.
    case ZQM_DATA_WORD:
    case ZQM_DATA_INT:
        return QStringLiteral("INT");
    case ZQM_DATA_DWORD:
    case ZQM_DATA_DINT:
        return QStringLiteral("DINT");
    case ZQM_DATA_REAL:
        return QStringLiteral("REAL");
    case ZQM_DATA_POINTER:
        return QStringLiteral("POINTER");
    case ZQM_DATA_ANY:
        return QStringLiteral("*POINTER");
    case ZQM_DATA_STRING:
        return QStringLiteral("STRING");
    default:
        return {};
    }
}

int CDebugDlg::GetTypeCode(const QString& name) {
    static const std::pair<const char*, int> kCodes[] = {
        {"INT", ZQM_DATA_INT},         {"DINT", ZQM_DATA_DINT},    {"REAL", ZQM_DATA_REAL},
        {"POINTER", ZQM_DATA_POINTER}, {"*POINTER", ZQM_DATA_ANY}, {"STRING", ZQM_DATA_STRING}};
    for (const auto& [text, code] : kCodes) {
        if (name == QLatin1String(text))
            return code;
    }
    // "BOOL" has no entry in the table and gets its code from this fallback.
    return ZQM_DATA_BOOL;
}

void CDebugDlg::FillRows(const CSoftAddrMap& map, bool byIteration) {
    // The grid is first sized for every entry and cut to the accepted ones at the end. With five
    // entries and two refused it gets 6 rows, row ends at 4, and 4 rows remain: the header and
    // three elements.
    m_pGrid->SetRows(map.GetCount() + 1);
    int row = 1;
    // The row number moves on only after an accepted entry, so a refused one leaves no gap.
    // FillRow writes no cell before its last test has passed.
    const auto fill = [&](const tagSoftAddr* entry) {
        if (entry && FillRow(row, *entry))
            ++row;
    };
    if (byIteration) {
        for (const auto& [key, entry] : map)
            fill(entry);
    } else {
        // Looking the entries up by number keeps the caller's order, whatever order the map
        // iterates in.
        for (int i = 0; i < map.GetCount(); ++i)
            fill(map.Find(QString::number(i)));
    }
    m_pGrid->SetRows(row);
}

bool CDebugDlg::FillRow(int row, const tagSoftAddr& entry) {
    if (entry.m_bSkip || entry.m_nDataType == ZQM_DATA_POINTER || entry.m_bNoFixedAddr)
        return false;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (hardware && hardware->IsReadOnlyElement(entry.m_strName))
        return false;
    // The force table and the address check are asked with the decimal name, while the grid goes
    // on showing the name derived from the original entry.
    tagSoftAddr decimal(entry);
    decimal.m_strName = DecimalName(entry.m_strName);
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame && m_nMode == ModeUnforce && !frame->GetForceTable().CanUnforce(decimal))
        return false;
    if (frame && m_nMode == ModeForce && !frame->GetForceTable().CanForce(decimal))
        return false;
    if (!CanForceOrWrite(decimal.m_strName, m_nMode == ModeForce ? 1 : 0))
        return false;

    QString name = entry.m_strName;
    // The forced list converts the address from base 10 to base 8 for display; the other modes
    // show the name as the candidate carries it.
    if (m_nMode == ModeForcedList)
        g_fChangeAddrBase(name, 10, 8);
    QString value;
    if (entry.m_nDataType == ZQM_DATA_BOOL) {
        // Only the exact text "ON" counts as on. An element that is ON is proposed as OFF when
        // forcing or writing, but shows ON in the forced list.
        const bool on = entry.m_strValue == u"ON";
        // Force and write propose the opposite of what the element holds.
        const bool proposeOn = m_nMode == ModeForce || m_nMode == ModeWrite ? !on : on;
        value = QLatin1String(proposeOn ? "ON" : "OFF");
    } else {
        value = entry.m_strValue.trimmed();
        // "NULL" would be refused as a number when the row is sent, so it is shown as 0.
        if (value == u"NULL")
            value = QStringLiteral("0");
        if (entry.m_nDataType == ZQM_DATA_ANY)
            value = PointerDisplayText(value);
    }
    m_pGrid->SetTextMatrix(row, ColName, name);
    m_pGrid->SetTextMatrix(row, ColType, GetTypeName(entry.m_nDataType));
    m_pGrid->SetTextMatrix(row, ColValue, value);
    m_pGrid->SetCellChecked(row, ColSend, true);
    return true;
}

void CDebugDlg::OnGridDblClick() {
    if (m_nMode == ModeForcedList)
        return;
    const int row = m_pGrid->MouseRow();
    // A double click on the header of the send column switches all rows at once. The first row
    // decides: if it is checked all are cleared, otherwise all are checked, even when the rows
    // were mixed.
    if (row == 0 && m_pGrid->MouseCol() == ColSend) {
        const int last = m_pGrid->Rows() - 1;
        if (last < 1)
            return;
        const bool check = !m_pGrid->CellChecked(1, ColSend);
        for (int r = 1; r <= last; ++r)
            m_pGrid->SetCellChecked(r, ColSend, check);
    } else if (row > 0) {
        m_pGrid->EditCell();
    }
}

void CDebugDlg::OnGridBeforeEdit(int, int col, bool& cancel) {
    // Only the value column can be edited, and in the forced list nothing can.
    if (col != ColValue || m_nMode == ModeForcedList)
        cancel = true;
}

void CDebugDlg::OnGridStartEdit(int row, int col) {
    if (col != ColValue || m_pGrid->TextMatrix(row, ColType) != u"BOOL")
        return;
    // A bit offers its two values as a list; the editor exists once the grid went on.
    QTimer::singleShot(0, this, [this] {
        QLineEdit* editor = m_pGrid->GetEditor();
        // The timer fires from the event loop, by which time the edit may be over and the editor
        // gone.
        if (!editor)
            return;
        // The editor is the completer's parent, so the list is destroyed along with it.
        auto* list = new QCompleter(QStringList{QStringLiteral("ON"), QStringLiteral("OFF")}, editor);
        // Unfiltered, because otherwise a cell holding "ON" would offer only the entries that
        // start with it.
        list->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        editor->setCompleter(list);
        list->complete();
    });
}

void CDebugDlg::OnGridAfterEdit(int row, int col) {
    if (col != ColValue)
        return;
    const QString text = m_pGrid->TextMatrix(row, col).trimmed();
    double value = 0;
    // Text that is no number stays in the cell as typed; CheckRowValue refuses it on OK where the
    // type needs a number.
    if (!IsNumberString(text, value))
        return;
    m_pGrid->SetTextMatrix(row, col, text);
    // A REAL within these bounds is rewritten from its single-precision value, so the user sees
    // the rounding before sending. Outside them the trimmed text stays.
    if (GetTypeCode(m_pGrid->TextMatrix(row, ColType)) == ZQM_DATA_REAL && value >= -2147483648.0 &&
        value <= 4294967295.0)
        m_pGrid->SetTextMatrix(row, col, TransFloatToString(static_cast<float>(value), -1));
}

bool CDebugDlg::CheckRowValue(int row, QString& value) const {
    const int type = GetTypeCode(m_pGrid->TextMatrix(row, ColType));
    const QString cell = m_pGrid->TextMatrix(row, ColValue);
    // A string is taken as it stands: spaces at its ends are kept and an empty one is allowed,
    // which is why this comes before the trimming.
    if (type == ZQM_DATA_STRING) {
        value = cell;
        return true;
    }
    const QString text = cell.trimmed();
    if (text.isEmpty())
        return ShowRowMessage(row, QStringLiteral("210428"), platform::LookupText(QStringLiteral("210428")));
    if (type == ZQM_DATA_BOOL) {
        value = text;
        return true;
    }
    double number = 0;
    const bool isNumber = IsNumberString(text, number);
    // For these types a decimal point alone is enough for a refusal, so "5.0" is rejected although
    // it is a whole number.
    const bool integral = type == ZQM_DATA_INT || type == ZQM_DATA_DINT || type == ZQM_DATA_POINTER;
    if (!isNumber || (integral && text.contains(u'.')))
        return ShowRowMessage(row, QStringLiteral("210426"), platform::LookupText(QStringLiteral("210426")));
    if (integral) {
        const QString name = m_pGrid->TextMatrix(row, ColName);
        if (const auto refusal = CheckIntegerRange(name, number, type, theApp.GetHardwareDobrin()))
            return ShowRowMessage(row, refusal->key, refusal->text);
        value = text;
        return true;
    }
    // The decimal point decides the form for a pointer's target: "1.5" is sent as 1069547520, the
    // bits of the float, while "1" stays "1".
    value = text;
    // A value behind a pointer travels as the bits of the float it stands for.
    if (type == ZQM_DATA_ANY && text.contains(u'.'))
        value = QString::number(g_FloatToInt(static_cast<float>(number)));
    return true;
}

void CDebugDlg::SelectFailedRow(int row) {
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(ColValue);
    m_pGrid->setFocus();
}

// The returned map belongs to the caller. Until then unique_ptr holds it, so an early return for a
// refused row does not leak it.
CSoftAddrMap* CDebugDlg::CollectCheckedRows(bool force, bool validate) {
    auto map = std::make_unique<CSoftAddrMap>();
    CMainFrame* frame = theApp.GetMainFrame();
    // An empty table stands in when there is no main frame, so the limits can still be counted.
    CForceTable scratch;
    const CForceTable& table = frame ? frame->GetForceTable() : scratch;
    int bits = table.GetForcedBitCount();
    int words = table.GetForcedDataCount();
    // Taken before the loop, because bits and words grow in it and the message should name what
    // was free at the start.
    const int freeBits = std::max(0, kMaxForcedBits - bits);
    const int freeWords = std::max(0, kMaxForcedWords - words);
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        if (!m_pGrid->CellChecked(row, ColSend))
            continue;
        const QString name = m_pGrid->TextMatrix(row, ColName);
        const int type = GetTypeCode(m_pGrid->TextMatrix(row, ColType));
        auto entry = std::make_unique<tagSoftAddr>(name, 0, QString(), type, 0);
        if (force) {
            entry->m_nForceState = FORCE_FORCED;
            // The running totals include the rows before this one. With 126 bits forced and three
            // checked bits that each add one, the counts are 127, 128 and 129: the third row is
            // refused and the message says 2 were free.
            const int added = table.GetIncreaseCount(DecimalName(name), type);
            if (type == ZQM_DATA_BOOL && (bits += added) > kMaxForcedBits) {
                platform::MessageBoxByKey(QStringLiteral("210294"), platform::MB_OK, kMaxForcedBits,
                                          freeBits);
                SelectFailedRow(row);
                return nullptr;
            }
            // Every type other than BOOL counts against the word limit.
            if (type != ZQM_DATA_BOOL && (words += added) > kMaxForcedWords) {
                platform::MessageBoxByKey(QStringLiteral("210295"), platform::MB_OK, kMaxForcedWords,
                                          freeWords);
                SelectFailedRow(row);
                return nullptr;
            }
        }
        if (validate) {
            QString value;
            if (!CheckRowValue(row, value)) {
                SelectFailedRow(row);
                return nullptr;
            }
            entry->m_strValue = value;
        }
        // A variable operand travels with its descriptor.
        if (m_pElements) {
            for (const auto& [key, candidate] : *m_pElements) {
                if (candidate && !candidate->m_bSkip && candidate->IsVariable() &&
                    candidate->m_strName == name && candidate->m_nDataType == type) {
                    // The assignment below overwrites the whole entry, so the user's value is
                    // saved first and put back after it, and the force state is set anew.
                    const QString value = entry->m_strValue;
                    *entry = *candidate;
                    entry->m_strValue = value;
                    entry->m_nForceState = force ? FORCE_FORCED : FORCE_NONE;
                    break;
                }
            }
        }
        // The key is computed on its own line, before release: as arguments of one call the two
        // could run in either order, and GetKey needs the entry still held.
        const QString key = entry->GetKey();
        map->SetAt(key, entry.release());
    }
    return map.release();
}

bool CDebugDlg::SendRows(int mode) {
    // Force and write send checked values; a release needs none.
    CSoftAddrMap* map = CollectCheckedRows(mode == ModeForce, mode != ModeUnforce);
    // The user has already seen the message for the refused row, and the grid stands on it.
    if (!map)
        return false;
    // With nothing checked there is nothing to send; that counts as done, so the dialog closes.
    if (map->IsEmpty()) {
        delete map;
        return true;
    }
    // The addresses are converted only now, because CollectCheckedRows compares the grid's names
    // with the candidates' unconverted ones.
    map->OctToDec();
    // A request the link did not queue keeps the dialog open with the user's rows.
    const int command = mode == ModeForce   ? CMD_FORCE_LIST
                        : mode == ModeWrite ? CMD_WRITE_ELEMS
                                            : CMD_UNFORCE_LIST;
    // The map is not used or deleted after this call; only the empty one above is freed here.
    return CMainFrame::SendElementList(command, map);
}

void CDebugDlg::OnOK() {
    // An open edit has to end first, since the rows are read from the cells' text.
    m_pGrid->FinishEditing();
    // The forced list is for viewing only and closes without sending; the other modes close only
    // when SendRows succeeds.
    const bool done = m_nMode == ModeForcedList || SendRows(m_nMode);
    m_pGrid->viewport()->repaint();
    if (done)
        CScrollDialog::OnOK();
}

void RegisterDebugDialog() {
    // The dialog lives only for the modal call, so the elements passed in have to last until
    // DoModal returns and no longer.
    RegisterDialog(dialogkey::kDebug, [](DialogArgs& args) {
        CDebugDlg dialog(args.mode, args.elements, args.parent);
        return dialog.DoModal();
    });
}

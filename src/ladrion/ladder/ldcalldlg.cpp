/*
 * Edits one CALL of the ladder: the unit, an instance name if the unit is a function block, and
 * the actual parameters in a grid. The constructor splits the old text into these parts, and
 * OnInitDialog fills the unit list and selects the old unit. A change of unit rebuilds the grid
 * from that unit's variable table; the old actuals come back only for the old unit. OnOK joins the
 * parts, declares variables where supported, has the line checked and closes once the document
 * accepts the result.
 */
#include "ladrion/ladder/ldcalldlg.h"

#include "ladrion/ladder/ldcalltext.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldgridcompletion.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool IsCallable(const tagFileProp& file) {
    return file.dwCategory == FILE_CATEGORY_SUB || file.dwCategory == FILE_CATEGORY_FB ||
           file.dwCategory == FILE_CATEGORY_FC;
}

} // namespace

// The file list is kept as a pointer, not copied, so it has to outlive the dialog. Without a
// document the caller's name stays empty and FillUnitList leaves out its containment test.
CLDCallDlg::CLDCallDlg(CLDDoc* document, const QList<tagFileProp>* files, const QString& text,
                       QWidget* parent)
    : CScrollDialog(IDD, parent), m_pDoc(document), m_pFiles(files) {
    const CallText call = ParseCallText(text);
    m_strUnit = call.unit;
    m_strInstance = call.instance;
    m_strActuals = call.actuals;
    if (document)
        m_strCaller = theApp.GetFileDisplayName(document->GetFileId());

    QWidget* client = GetClient();
    auto* group = new QGroupBox(client);
    auto* unitLabel = WithControlId(new QLabel(group), IDC_UNIT_LABEL);
    m_pUnit = WithControlId(new QComboBox(group), IDC_UNIT);
    m_pInstanceLabel = WithControlId(new QLabel(group), IDC_INSTANCE_LABEL);
    m_pInstance = WithControlId(new QLineEdit(group), IDC_INSTANCE);
    auto* top = new QGridLayout(group);
    top->addWidget(unitLabel, 0, 0);
    top->addWidget(m_pUnit, 1, 0);
    top->addWidget(m_pInstanceLabel, 0, 1);
    top->addWidget(m_pInstance, 1, 1);
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 1);
    m_pGrid = WithControlId(new CVSFlexGrid(client), IDC_GRID);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addWidget(m_pGrid, 1);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(560, 300);

    // The variable table is fetched through a callback, not stored here; without a document there
    // is none.
    m_pCompletion = new CGridCompletion(this, m_pGrid, ColValue,
                                        [this] { return m_pDoc ? m_pDoc->GetLVTList() : nullptr; });
    connect(m_pUnit, &QComboBox::currentIndexChanged, this, [this] { OnUnitChanged(); });
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, [this] {
        // Row 0 holds the headings, so a double click there opens no editor.
        if (m_pGrid->Col() == ColValue && m_pGrid->Row() > 0)
            m_pGrid->EditCell();
    });
}

CLDCallDlg::~CLDCallDlg() = default;

CLDFindElemDlg* CLDCallDlg::GetCompletion() const {
    return m_pCompletion->GetList();
}

void CLDCallDlg::ShowCompletion(const QString& text) {
    m_pCompletion->Show(text);
}

void CLDCallDlg::OnSymbolPicked(const QString& symbol) {
    m_pCompletion->OnSymbolPicked(symbol);
}

void CLDCallDlg::SetOperands(const QStringList& names) {
    // Drops the first name: operand 0 of a call is its target, as in OnOK. The rest go to
    // SpreadActuals together with the grid's row names.
    m_formals = names.mid(1);
}

bool CLDCallDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("457"));
    CTamberlinApp::SetDialogHelpID(this, IDD);
    static_cast<QLabel*>(GetDlgItem(IDC_UNIT_LABEL))->setText(Text("458"));
    m_pInstanceLabel->setText(Text("459"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    m_pInstance->setMaxLength(kMaxInstanceLength);
    m_pInstance->setText(m_strInstance);
    ShowInstance(false);
    // Grid and list have to be set up before the old unit is selected below, since OnUnitChanged
    // reads the list and writes rows into the grid.
    InitParamGrid();
    FillUnitList();
    if (!m_strUnit.isEmpty()) {
        for (int i = 0; i < m_pUnit->count(); ++i) {
            // Only the list's name is turned to capitals here, so m_strUnit has to be in capitals
            // already: Motor1 in the list is found by MOTOR1.
            if (m_pUnit->itemText(i).toUpper() == m_strUnit) {
                // With the signal blocked, the direct call below is the only one that handles this
                // selection.
                const QSignalBlocker blocker(m_pUnit);
                m_pUnit->setCurrentIndex(i);
                OnUnitChanged();
                break;
            }
        }
    }
    return true;
}

// Changes visibility only. A name already typed stays in the field and shows again when another
// function block is chosen; OnOK reads it only for a function block.
void CLDCallDlg::ShowInstance(bool show) {
    m_pInstanceLabel->setVisible(show);
    m_pInstance->setVisible(show);
}

void CLDCallDlg::InitParamGrid() {
    m_pGrid->SetRows(1);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetColumnHeaders(Text("210568"));
    m_pGrid->SetCols(kColumns);
    m_pGrid->SetEditable(CVSFlexGrid::EditKbd);
    // A client 700 wide gives a share of 100: the name and value columns ask for 150, class and
    // type for 100, and the last column stretches over what is left.
    const int w = m_pGrid->ClientWidth() / 7;
    // Each heading whole ("Actual parameter" is wider than a seventh of the grid).
    m_pGrid->FitColWidth(ColName, w * 3 / 2);
    m_pGrid->SetColWidth(ColAddress, 0);
    m_pGrid->SetColHidden(ColAddress, true);
    m_pGrid->FitColWidth(ColClass, w);
    m_pGrid->FitColWidth(ColType, w);
    m_pGrid->FitColWidth(ColValue, w * 3 / 2);
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->SetBackColorBkg(palette().color(QPalette::Button));
}

void CLDCallDlg::FillUnitList() {
    // Clearing the list, adding the first entry (which a combo box selects by itself) and
    // resetting the index would otherwise each run OnUnitChanged.
    const QSignalBlocker blocker(m_pUnit);
    m_pUnit->clear();
    if (!m_pFiles)
        return;
    const CVarStructData* structs = GetStructData();
    const int caller = m_pDoc ? m_pDoc->GetFileId() : -1;
    QList<const tagFileProp*> units;
    for (const tagFileProp& file : *m_pFiles) {
        if (file.bRemoved || !IsCallable(file) || int(file.dwFileId) == caller || file.strName.isEmpty())
            continue;
        // A function block that contains the calling unit would contain itself.
        if (file.dwCategory == FILE_CATEGORY_FB && structs && !m_strCaller.isEmpty()) {
            const CVarItem* fb = structs->FindStructByName(file.strName);
            if (fb && structs->CheckStructLoop(fb, m_strCaller))
                continue;
        }
        units.append(&file);
    }
    // A stable sort keeps names that differ only in case in the order of the file list.
    std::stable_sort(units.begin(), units.end(), [](const tagFileProp* a, const tagFileProp* b) {
        return a->strName.compare(b->strName, Qt::CaseInsensitive) < 0;
    });
    for (const tagFileProp* unit : std::as_const(units))
        m_pUnit->addItem(unit->strName, QVariant::fromValue(unit->dwFileId));
    // Undoes the automatic selection of the first entry. Otherwise OnOK would find a unit the user
    // never chose, with no parameter rows filled in for it.
    m_pUnit->setCurrentIndex(-1);
}

// Finds the unit by the file id stored with the entry, not by its name. The pointer leads into the
// file list and is null if nothing is selected or the id is no longer there.
const tagFileProp* CLDCallDlg::SelectedUnit() const {
    if (!m_pFiles || m_pUnit->currentIndex() < 0)
        return nullptr;
    const quint32 id = m_pUnit->currentData().toUInt();
    for (const tagFileProp& file : *m_pFiles)
        if (file.dwFileId == id)
            return &file;
    return nullptr;
}

void CLDCallDlg::OnUnitChanged() {
    const QString text = m_pUnit->currentText();
    // Choosing the same unit again must not rebuild the grid, as that would discard the values
    // typed so far.
    if (text == m_strLastUnit)
        return;
    m_strLastUnit = text;
    if (const tagFileProp* unit = SelectedUnit())
        SelectUnit(unit->dwFileId);
    // Has to come after SelectUnit, because the actuals are spread over the rows it creates.
    // Returning to the old unit brings back the actuals the dialog was opened with, not later
    // entries.
    if (text.toUpper() == m_strUnit)
        FillActualParams();
}

void CLDCallDlg::SelectUnit(quint32 fileId) {
    ScopedWaitCursor wait;
    // Starts from the heading row alone and a hidden instance, so a unit whose table can't be read
    // leaves no rows of the previous one.
    m_pGrid->SetRows(1);
    ShowInstance(false);
    const tagFileProp* unit = SelectedUnit();
    CLVTList table;
    if (unit && unit->dwFileId == fileId && GetUnitLVTList(*unit, table))
        FillParamGrid(table);
    ColourParamGrid();
}

void CLDCallDlg::FillParamGrid(const CLVTList& table) {
    const bool fb = table.m_nPOUType == CLVTList::POU_FB;
    ShowInstance(fb);
    if (fb)
        m_pInstance->setFocus();
    int row = 1;
    // Appends one row below the last; the cells have to be in column order, and a missing one
    // becomes empty text. The value cell is left empty here and filled by FillActualParams or the
    // user.
    const auto addRow = [this, &row](const QStringList& cells) {
        m_pGrid->SetRows(row + 1);
        for (int col = 0; col < kColumns; ++col)
            m_pGrid->SetTextMatrix(row, col, cells.value(col));
        ++row;
    };
    if (table.HasVarSet()) {
        const CCustomVarData* vars = table.GetVarData();
        for (int i = 0; vars && i < vars->GetCount(); ++i) {
            const CVarItem* var = vars->GetAt(i);
            if (var->m_nIoType != PARAM_IO_TEMP)
                addRow(
                    {var->m_strName, {}, var->GetIoTypeStr(), var->GetDataTypeName(), {}, var->GetRemark()});
        }
    } else {
        for (int i = 0; i < table.GetSize(); ++i) {
            const CLVTItem* item = table.GetAt(i);
            // Temporaries, unnamed entries and those with a check result other than 0 get no row,
            // so rows and table indexes drift apart: if entry 1 of 0 to 2 is a temporary, entry 2
            // lands in row 2, not 3.
            if (item->GetCheckResult() == 0 && item->GetIOType() != PARAM_IO_TEMP &&
                !item->GetValueName().isEmpty())
                addRow({item->GetValueName(),
                        item->GetAddress(),
                        item->GetIOTypeStr(),
                        item->GetDataTypeStr(),
                        {},
                        item->GetComment()});
        }
    }
    m_pGrid->SetRows(row);
}

// Runs after the rows are made, since it works cell by cell. The value column keeps its own
// background, which sets it apart as the one a double click opens.
void CLDCallDlg::ColourParamGrid() {
    const QColor face = palette().color(QPalette::Button);
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        for (int col = 0; col < kColumns; ++col) {
            m_pGrid->SetCellAlignment(row, col, Qt::AlignLeft | Qt::AlignVCenter);
            if (col != ColValue)
                m_pGrid->SetCellBackColor(row, col, face);
        }
    }
}

void CLDCallDlg::FillActualParams() {
    if (m_strActuals.isEmpty())
        return;
    QStringList rowNames;
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        rowNames << m_pGrid->TextMatrix(row, ColName);
    const QStringList values = SpreadActuals(rowNames, m_formals, m_strActuals);
    // Row 1 takes value 0. A row beyond the end of the list gets empty text, as value() returns a
    // default there.
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        m_pGrid->SetTextMatrix(row, ColValue, values.value(row - 1));
}

// Collects the value column from top to bottom, so the order of the rows is the order of the
// parameters. On failure it has already told the user and selected the cell; the caller only has
// to stop.
bool CLDCallDlg::BuildParamText(QString& text) {
    QStringList values;
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        values << m_pGrid->TextMatrix(row, ColValue);
    int bad = -1;
    if (JoinActuals(values, text, bad))
        return true;
    // The index counts from 0 and row 0 is the heading: a bad index of 2 is the third parameter,
    // in row 3, and the message names 3 as well.
    m_pGrid->SetRow(bad + 1);
    m_pGrid->SetCol(ColValue);
    m_pGrid->setFocus();
    platform::MessageBoxByKey(QStringLiteral("210364"), platform::MB_OK | platform::MB_ICONWARNING, bad + 1);
    return false;
}

void CLDCallDlg::OnOK() {
    m_pCompletion->Close();
    // Ends an edit still open in a cell, so that BuildParamText finds its text in the grid.
    m_pGrid->FinishEditing();
    const tagFileProp* unit = SelectedUnit();
    if (!unit) {
        platform::MessageBoxByKey(QStringLiteral("210567"), platform::MB_OK | platform::MB_ICONWARNING);
        m_pUnit->setFocus();
        return;
    }
    QString callee = m_pUnit->currentText();
    QString instance;
    if (unit->dwCategory == FILE_CATEGORY_FB) {
        instance = m_pInstance->text().left(kMaxInstanceLength).trimmed();
        if (instance.isEmpty()) {
            platform::MessageBoxByKey(QStringLiteral("210630"), platform::MB_OK | platform::MB_ICONWARNING);
            m_pInstance->setFocus();
            return;
        }
    }
    // Unit Pump with instance P1 gives Pump:P1; a unit that is no function block gives just its
    // name.
    const QString target = instance.isEmpty() ? callee : callee + u':' + instance;
    QString params;
    if (!BuildParamText(params))
        return;
    const QString tail = params.isEmpty() ? QString() : u' ' + params;
    if (SupportsVariables()) {
        const int declared = DefineLineVariables(QStringLiteral("CALL ") + target + tail, m_pDoc, 0);
        // Results 0 and 1 let the call go on. Anything higher keeps the dialog open: 4 and 5 have
        // messages of their own, the others share one.
        if (declared > 1) {
            platform::MessageBoxByKey(QString::fromLatin1(declared == 4   ? "210631"
                                                          : declared == 5 ? "211038"
                                                                          : "210240"),
                                      platform::MB_OK | platform::MB_ICONWARNING);
            m_pInstance->setFocus();
            return;
        }
    }
    // The checker reads the unit without its instance; the element keeps it.
    const std::unique_ptr<tagCheckResult> result =
        CheckInstructionLine(GetILVerifier(true), QStringLiteral("CALL ") + callee + tail);
    // With no result the dialog stays open and the focus goes to the parameters.
    if (!result) {
        m_pGrid->setFocus();
        return;
    }
    // Puts the instance back: the checker was given Pump, while the element gets Pump:P1 as its
    // first operand.
    if (!result->lstOperands.isEmpty())
        result->lstOperands[0] = target;
    result->bKeep = 1;
    // The document is only lent the result, which the unique_ptr deletes on return. The dialog
    // closes only if the document accepts it; a refusal, or having no document, leaves the dialog
    // open with the focus on the grid.
    if (m_pDoc && m_pDoc->ShowCheckResult(result.get())) {
        CScrollDialog::OnOK();
        return;
    }
    m_pGrid->setFocus();
}

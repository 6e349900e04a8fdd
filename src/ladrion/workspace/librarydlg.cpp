/*
 * Carries the frame that the library dialogs build on: a remembered folder, a grid with tick cells
 * in column 0, and the select-all, run and close buttons. A derived dialog calls SetUpGrid first,
 * then AppendRow for each unit or file, and adds further controls to Body(). Button and grid
 * signals end in its overrides: OnRun does the work, OnBrowsed follows each browse, and
 * IsEditableColumn with EditLimit decides which cells accept typing. The folder is kept in
 * m_strFolder and in the setting, with a trailing separator, so a file name can be appended
 * directly.
 */
#include "ladrion/workspace/librarydlg.h"

#include "ladrion/workspace/unitdialogs.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace unitdlg;

namespace {

const QString kFolderSetting = QStringLiteral("DefaultExportPath");

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

QString CLibraryDlg::LibraryFolder() {
    QString folder;
    CResourceCenter::GetData(kFolderSetting, folder);
    if (folder.isEmpty()) {
        // Among the user's own libraries: the program's folder is not the user's to write.
        folder = g_fGetPublicPath() + u"/lib/"_qs;
        // Stored at once, so later calls find the setting filled and skip the default.
        CResourceCenter::m_pSimpleDatas->SetValue(kFolderSetting, folder);
    }
    // The setting may hold a folder without a trailing "/", so the separator is ensured on each
    // read.
    return WithSeparator(folder);
}

CLibraryDlg::CLibraryDlg(int mode, int templateId, const char* titleKey, int folderId, int gridId,
                         const char* runKey, QWidget* parent)
    : QDialog(parent), m_nMode(mode) {
    setObjectName(QString::number(templateId));
    setWindowTitle(Text(titleKey));
    auto* layout = new QVBoxLayout(this);
    auto* group = WithControlId(new QGroupBox(Text("226"), this), 2158);
    auto* folderRow = new QHBoxLayout(group);
    m_pFolder = WithControlId(new QLabel(group), folderId);
    m_pFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* browse = WithControlId(new QPushButton(u"..."_qs, group), 1053);
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(browse);
    layout->addWidget(group);
    m_pGrid = WithControlId(new CVSFlexGrid(this), gridId);
    layout->addWidget(m_pGrid, 1);
    m_pBody = new QVBoxLayout;
    layout->addLayout(m_pBody);

    auto* buttons = new QHBoxLayout;
    m_pSelectAll = WithControlId(new QPushButton(this), 2488);
    auto* run = WithControlId(new QPushButton(Text(runKey), this), 1054);
    auto* close = WithControlId(new QPushButton(Text("174"), this), 1);
    buttons->addWidget(m_pSelectAll);
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(browse, &QPushButton::clicked, this, &CLibraryDlg::OnBrowse);
    connect(m_pSelectAll, &QPushButton::clicked, this, &CLibraryDlg::OnSelectAll);
    connect(run, &QPushButton::clicked, this, [this] { OnRun(); });
    // Close ends the dialog with accept, so its result does not tell whether OnRun ever ran.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this, &CLibraryDlg::OnRowColChange);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CLibraryDlg::OnDoubleClick);

    // Starts with nothing ticked and the button offering to tick everything.
    OnSelectAll();
    m_strFolder = LibraryFolder();
    m_pFolder->setText(QDir::toNativeSeparators(m_strFolder));
    resize(760, 480);
}

// Resets the grid to its header row, dropping data rows, so it belongs before the first AppendRow.
// The header text comes before the widths because it determines the columns. The widths are
// computed once from the dialog's present width: at 760 pixels, columns 1 to 3 get 152 each,
// converted to twips.
void CLibraryDlg::SetUpGrid(const char* headerKey, int checkTwips) {
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetRows(1);
    m_pGrid->SetColumnHeaders(Text(headerKey));
    m_pGrid->SetColWidth(0, checkTwips);
    // The name, kind and new name columns take a fifth of the width each, the description the rest.
    for (int col = 1; col <= 3; ++col)
        m_pGrid->SetColWidth(col, m_pGrid->PixelsToTwips(width() / 5));
    m_pGrid->horizontalHeader()->setStretchLastSection(true);
    m_pGrid->SetBackColorBkg(palette().color(QPalette::Button));
}

int CLibraryDlg::AppendRow() {
    // Rows are counted from 0 with the header as row 0, so the old count is the new row's index:
    // the first data row is 1.
    const int row = m_pGrid->Rows();
    m_pGrid->SetRows(row + 1);
    SetTicked(row, false);
    return row;
}

bool CLibraryDlg::IsTicked(int row) const {
    return m_pGrid->CellChecked(row, 0);
}

void CLibraryDlg::SetTicked(int row, bool ticked) {
    m_pGrid->SetCellChecked(row, 0, ticked);
}

void CLibraryDlg::ShowCell(int row, int col) {
    // Moving the current cell also lets OnRowColChange set the edit mode that fits it.
    m_pGrid->SetRow(row);
    m_pGrid->SetCol(col);
    m_pGrid->setFocus();
}

void CLibraryDlg::OnSelectAll() {
    // The flag records what the last call did, not what the rows show. It starts as true, so the
    // constructor's call turns it to false and clears. Ticking rows by hand leaves it alone: with
    // one of three rows ticked, the next click still ticks all three.
    m_bSelectAll = !m_bSelectAll;
    m_pSelectAll->setText(Text(m_bSelectAll ? "224" : "223"));
    for (int row = 1; row < m_pGrid->Rows(); ++row)
        SetTicked(row, m_bSelectAll);
}

void CLibraryDlg::OnBrowse() {
    // A drive root keeps its separator; any other folder is offered without it.
    QString start = m_strFolder;
    // "C:/" has three characters and stays whole, while "C:/lib/" is offered as "C:/lib".
    if (start.size() >= 4 && start.endsWith(u'/'))
        start.chop(1);
    if (const std::optional<QString> chosen = platform::PromptFolder(Text("226"), start)) {
        m_strFolder = WithSeparator(*chosen);
        // Saved right away, so the next LibraryFolder call returns the new folder even if nothing
        // is run here.
        CResourceCenter::m_pSimpleDatas->SetValue(kFolderSetting, m_strFolder);
        m_pFolder->setText(QDir::toNativeSeparators(m_strFolder));
    }
    OnBrowsed();
}

void CLibraryDlg::OnRowColChange() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    // Edit mode and length limit belong to the grid as a whole, so they are set anew for each
    // current cell; the header row is never editable.
    if (row >= 1 && IsEditableColumn(col)) {
        m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
        m_pGrid->SetEditMaxLength(EditLimit(col));
    } else {
        m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    }
}

void CLibraryDlg::OnDoubleClick() {
    // Takes the cell under the mouse, not the current one. Column 0 is left out because it holds
    // the tick, not text.
    const int row = m_pGrid->MouseRow();
    const int col = m_pGrid->MouseCol();
    if (row >= 1 && IsEditableColumn(col) && col != 0)
        m_pGrid->EditCell();
}

/*
 * Fills the import grid from the library folder, checks new unit names as they are edited, and
 * imports the ticked rows when the user runs the dialog. Grid and m_files are built together in
 * ListFiles and are tied by position alone, so they must change together. Names are judged twice,
 * first by the proposal that comes with each file and then by OnAfterEdit. OnRun takes the names
 * from the grid, and it brings the project and the main frame up to date once, after the last row.
 */
#include "ladrion/workspace/importprgdlg.h"

#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

using namespace unitdlg;

namespace {

enum Column { COL_CHECK = 0, COL_TITLE = 1, COL_KIND = 2, COL_NEW_NAME = 3, COL_DESCRIPTION = 4 };
constexpr int kCheckTwips = 500;
// A new name that is no valid unit name is drawn in this colour (a Windows
// colour value: red 125).
const QColor kInvalidColour(125, 0, 0);

} // namespace

CImportPrgDlg::CImportPrgDlg(int mode, QWidget* parent)
    : CLibraryDlg(mode, 321, "227", 1281, 1280, "200150", parent) {
    // The grid has to be set up before ListFiles writes rows into it.
    SetUpGrid("210485", kCheckTwips);
    connect(GetGrid(), &CVSFlexGrid::AfterEdit, this, &CImportPrgDlg::OnAfterEdit);
    ListFiles();
}

bool CImportPrgDlg::IsEditableColumn(int col) const {
    return col == COL_CHECK || col == COL_NEW_NAME;
}

int CImportPrgDlg::EditLimit(int col) const {
    return col == COL_NEW_NAME ? kMaxNameLength : 0;
}

void CImportPrgDlg::ListFiles() {
    CVSFlexGrid* grid = GetGrid();
    // Only the heading row stays, so a second listing starts at row 1 again and GetFile still
    // finds file r - 1 for row r.
    grid->SetRows(1);
    // Without a data centre the file list is empty and the grid shows its heading only.
    const CDataManageCenter* hub = theApp.GetDataCenter();
    m_files = hub ? libunit::ListLibraryFiles(GetFolder(), GetMode(), hub->IsSupportST() != 0,
                                              hub->IsSupportCustomVar() != 0)
                  : QList<libunit::LibraryFile>();
    for (const libunit::LibraryFile& file : m_files) {
        const int row = AppendRow();
        grid->SetTextMatrix(row, COL_TITLE, file.record.strName);
        grid->SetTextMatrix(row, COL_KIND, libunit::KindText(file.record.dwCategory));
        grid->SetTextMatrix(row, COL_NEW_NAME, file.proposal);
        grid->SetTextMatrix(row, COL_DESCRIPTION, file.record.strDescription);
        if (!file.proposalValid)
            MarkName(row, false);
    }
}

void CImportPrgDlg::MarkName(int row, bool valid) {
    GetGrid()->SetCellFontUnderline(row, COL_NEW_NAME, !valid);
    GetGrid()->SetCellForeColor(row, COL_NEW_NAME, valid ? QColor(Qt::black) : kInvalidColour);
}

void CImportPrgDlg::OnAfterEdit(int row, int col) {
    // Keeps GetFile inside m_files: with three files rows 1 to 3 pass, while 0 and 4 are turned
    // away.
    if (col != COL_NEW_NAME || row < 1 || row > m_files.size())
        return;
    const QString name = GetGrid()->TextMatrix(row, col).trimmed();
    // The file's category takes part in the check, so the same name can be judged differently for
    // two kinds of unit.
    const bool valid = CheckProgramUnitName(name, int(GetFile(row).record.dwCategory));
    // The warning does not put the old name back; the entry stays in the cell, marked as invalid.
    if (!valid)
        platform::MessageBoxByKey(u"210493"_qs, platform::MB_OK | platform::MB_ICONWARNING, name);
    MarkName(row, valid);
}

void CImportPrgDlg::OnRun() {
    CVSFlexGrid* grid = GetGrid();
    int ticked = 0;
    int done = 0;
    int failed = 0;
    for (int row = 1; row < grid->Rows(); ++row) {
        if (!IsTicked(row))
            continue;
        ++ticked;
        if (libunit::ImportUnit(GetFolder(), grid->TextMatrix(row, COL_TITLE), GetFile(row).record,
                                grid->TextMatrix(row, COL_NEW_NAME),
                                grid->TextMatrix(row, COL_DESCRIPTION))) {
            ++done;
            // A finished row loses its tick and a failed one keeps it, so running again repeats
            // only the failures.
            SetTicked(row, false);
        } else {
            ++failed;
        }
    }
    if (ticked == 0) {
        platform::MessageBoxByKey(u"210486"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // Skipped when every ticked row failed, as the project has gained nothing to save or show.
    if (done > 0) {
        ImportLibraryUnits();
        theApp.SaveAll();
        RunHook(theApp.GetProjectHooks().refreshWorkspace);
        if (CMainFrame* frame = theApp.GetMainFrame()) {
            frame->SetNeedsRecompile();
            frame->UpdateInstructionBar(true);
        }
    }
    platform::MessageBoxByKey(u"210362"_qs, platform::MB_OK | platform::MB_ICONINFORMATION, done, failed);
}

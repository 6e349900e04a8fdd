/*
 * Lists the exportable units of the open project in a grid and exports the ticked ones when the
 * dialog is run. The constructor adds the two option boxes, sets the grid up and fills it once;
 * rows and m_records keep the same order from then on, which is how a row finds its unit. A run
 * treats each ticked row by itself: a bad name or a failed export is reported and counted, and the
 * loop goes on with the next row.
 */
#include "ladrion/workspace/exportprgdlg.h"

#include "ladrion/workspace/libraryunit.h"
#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QVBoxLayout>

using namespace unitdlg;

namespace {

enum Column { COL_CHECK = 0, COL_NAME = 1, COL_KIND = 2, COL_EXPORT_NAME = 3, COL_DESCRIPTION = 4 };
constexpr int kCheckTwips = 550;
constexpr int kDescriptionLength = 127;

} // namespace

CExportPrgdlg::CExportPrgdlg(int mode, QWidget* parent)
    : CLibraryDlg(mode, 319, "225", 1278, 1277, "200151", parent) {
    m_pSystemFb = WithControlId(new QCheckBox(Text("1061"), this), 2188);
    m_pProtect = WithControlId(new QCheckBox(Text("1130"), this), 2189);
    Body()->addWidget(m_pSystemFb);
    Body()->addWidget(m_pProtect);
    SetUpGrid("210433", kCheckTwips);
    FillGrid();
}

bool CExportPrgdlg::IsEditableColumn(int col) const {
    return col == COL_CHECK || col == COL_EXPORT_NAME || col == COL_DESCRIPTION;
}

// The export name and the description have their own limits; the remaining columns answer 0.
int CExportPrgdlg::EditLimit(int col) const {
    return col == COL_EXPORT_NAME ? kMaxNameLength : col == COL_DESCRIPTION ? kDescriptionLength : 0;
}

// Without project files the grid stays empty. The export name starts as the unit's own name, so a
// row can be exported unchanged.
void CExportPrgdlg::FillGrid() {
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    if (!files)
        return;
    m_records = libunit::ListExportUnits(*files, GetMode());
    CVSFlexGrid* grid = GetGrid();
    for (const tagFileProp& unit : m_records) {
        const int row = AppendRow();
        grid->SetTextMatrix(row, COL_NAME, unit.strName);
        grid->SetTextMatrix(row, COL_KIND, libunit::KindText(unit.dwCategory));
        grid->SetTextMatrix(row, COL_EXPORT_NAME, unit.strName);
        grid->SetTextMatrix(row, COL_DESCRIPTION, unit.strDescription);
    }
}

void CExportPrgdlg::OnRun() {
    CVSFlexGrid* grid = GetGrid();
    const libunit::ExportOptions options{m_pSystemFb->isChecked(), m_pProtect->isChecked()};
    const QString folder = GetFolder();
    int ticked = 0;
    int done = 0;
    int failed = 0;
    bool folderMade = false;
    // Row 0 is the header, so data rows start at 1.
    for (int row = 1; row < grid->Rows(); ++row) {
        if (!IsTicked(row))
            continue;
        ++ticked;
        const QString unitName = grid->TextMatrix(row, COL_NAME);
        const QString name = grid->TextMatrix(row, COL_EXPORT_NAME).trimmed();
        if (name.isEmpty() || !g_fIsValidSBRName(name)) {
            platform::MessageBoxByKey(u"210436"_qs, platform::MB_OK | platform::MB_ICONWARNING, unitName);
            ShowCell(row, COL_EXPORT_NAME);
            ++failed;
            continue;
        }
        // The folder is created once, and only when a ticked row has passed the name check.
        if (!folderMade) {
            g_fCreateAllDir(folder);
            folderMade = true;
        }
        if (libunit::ExportUnit(GetRecord(row), grid->TextMatrix(row, COL_DESCRIPTION), folder, name,
                                options)) {
            ++done;
            // An exported row loses its tick while a failed one keeps it, so running again repeats
            // just the failures.
            SetTicked(row, false);
            continue;
        }
        platform::MessageBoxByKey(u"210437"_qs, platform::MB_OK | platform::MB_ICONWARNING, unitName);
        ShowCell(row, COL_NAME);
        ++failed;
    }
    // Failed rows count as ticked too, so this message appears only when no row was chosen.
    if (ticked == 0) {
        platform::MessageBoxByKey(u"210438"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        return;
    }
    // The units are imported before the workspace refresh, so that the refreshed list can include
    // them.
    if (options.systemFb) {
        ImportLibraryUnits();
        if (CMainFrame* frame = theApp.GetMainFrame()) {
            // The project's list of units shows the newly offered system function
            // blocks.
            RunHook(theApp.GetProjectHooks().refreshWorkspace);
            frame->SetNeedsRecompile();
            frame->UpdateInstructionBar(true);
        }
    }
    platform::MessageBoxByKey(u"210363"_qs, platform::MB_OK | platform::MB_ICONINFORMATION, done, failed);
}

/*
 * Asks for the name of a new program unit and its editor, or for the name of a folder, and closes
 * with OK only once the name passes the checks. The constructor fills the editor list and proposes
 * a free name for a unit; for a folder it hides the editor and leaves the proposal to the caller's
 * SetName. accept turns the input into the final name and file type, which the caller reads
 * afterwards.
 */
#include "ladrion/workspace/editordlg.h"

#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace unitdlg;

namespace {

// The editor entries' item data: the project's default-editor numbering.
enum { EDITOR_LD = 0, EDITOR_IL = 1, EDITOR_ST = 3 };

// Editor numbers and file types are numbered differently: ladder is editor 0 but file type 1, and
// IL is editor 1 but file type 0. Any other editor number counts as ladder.
std::uint32_t FileTypeOfEditor(int editor) {
    return editor == EDITOR_IL ? FILE_TYPE_IL : editor == EDITOR_ST ? FILE_TYPE_ST : FILE_TYPE_LD;
}

} // namespace

CEditorDlg::CEditorDlg(int kind, QWidget* parent)
    : QDialog(parent), m_nKind(kind), m_dwFileType(FILE_TYPE_LD) {
    setObjectName(u"615"_qs);
    setWindowTitle(Text("502"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_pEditorLabel = WithControlId(new QLabel(Text("501"), this), 2388);
    m_pEditor = WithControlId(new QComboBox(this), 1046);
    grid->addWidget(m_pEditorLabel, 0, 0);
    grid->addWidget(m_pEditor, 0, 1);
    grid->addWidget(WithControlId(new QLabel(Text("401"), this), 2389), 1, 0);
    m_pName = WithControlId(new QLineEdit(this), 1052);
    grid->addWidget(m_pName, 1, 1);
    AddOkCancel(this, this);

    FillEditors();
    // Indexed by the kind: 1 gives "SBR_", 2 "INT_", 4 "FB_" and 5 "FC_". The empty places are
    // kinds without a proposal, and the test of unit keeps them from being used.
    static const char* const kPrefixes[] = {nullptr, "SBR_", "INT_", nullptr, "FB_", "FC_"};
    const bool unit = kind == FILE_CATEGORY_SUB || kind == FILE_CATEGORY_INTERRUPT ||
                      kind == FILE_CATEGORY_FB || kind == FILE_CATEGORY_FC;
    if (unit) {
        if (const CProjCenter* centre = theApp.GetProjCenter())
            SetName(centre->MakeUniqueProgramName(QString::fromLatin1(kPrefixes[kind])));
    } else {
        m_pEditorLabel->hide();
        m_pEditor->hide();
    }
    m_pName->setFocus();
}

void CEditorDlg::FillEditors() {
    m_pEditor->addItem(Text("210591"), EDITOR_LD);
    m_pEditor->addItem(Text("210592"), EDITOR_IL);
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (hub && hub->IsSupportST())
        m_pEditor->addItem(Text("211091"), EDITOR_ST);
    const CProjCenter* centre = theApp.GetProjCenter();
    // The project's default may be an editor this list lacks, such as ST where the hub does not
    // support it; findData then gives -1 and ladder, the first entry, is chosen.
    const int found = centre ? m_pEditor->findData(centre->GetDefaultEditor()) : -1;
    m_pEditor->setCurrentIndex(found >= 0 ? found : 0);
}

void CEditorDlg::SetName(const QString& name) {
    m_strName = name;
    m_pName->setText(name);
    // With the whole text selected, typing replaces the proposal.
    m_pName->selectAll();
}

// The prefix is added before the checks, so they judge the name as it will be stored. A refusal is
// a language key; it is shown, the dialog stays open and the stored name is unchanged.
void CEditorDlg::accept() {
    m_dwFileType = FileTypeOfEditor(m_pEditor->currentData().toInt());
    const bool folder = m_nKind == KIND_FOLDER;
    const QString name = WithUnitPrefix(m_pName->text().trimmed(), std::uint32_t(m_nKind));
    QString refusal;
    if (name.isEmpty())
        refusal = u"210630"_qs;
    else
        refusal = CheckUnitName(name, std::uint32_t(m_nKind), folder);
    // This comes last, so it sees only a name that passed the rule check, and it is skipped for
    // folders.
    if (refusal.isEmpty() && !folder && IsUnitNameTaken(name, 0))
        refusal = u"210442"_qs;
    if (!refusal.isEmpty()) {
        ShowNameRefusal(refusal);
        m_pName->setFocus();
        return;
    }
    SetName(name);
    QDialog::accept();
}

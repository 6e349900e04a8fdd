/*
 * Runs a text search over program unit files and writes the hits between a start and an end line
 * on the find page. OnInitDialog merges the stored choices with a text preset by the caller, and
 * DoDataExchange carries values between the members and the controls. OnOK validates, stores the
 * choices, has open documents saved and then passes the paths of the chosen scope to SearchUnit
 * one by one. The kind table, the kind boxes and the option flags are all walked with the same
 * index, so their order must agree.
 */
#include "ladrion/workspace/findinprogdlg.h"

#include "ladrion/workspace/dialogcontrols.h"
#include "ladrion/workspace/findrequest.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/errorcenter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The kind boxes in the order of ProgramSearchOptions (IL, LD, SFC, ST) and the extension each stands for.
struct KindBox {
    int id;
    const char* key;
    const char* extension;
};
// The position matters: index 0 to 3 must match the flag arrays in DoDataExchange and SearchUnit.
constexpr KindBox kKinds[4] = {{CFindInProgDlg::IDC_FIND_IL, "210592", "IL"},
                               {CFindInProgDlg::IDC_FIND_LD, "210591", "LD"},
                               {CFindInProgDlg::IDC_FIND_SFC, "210593", "SFC"},
                               {CFindInProgDlg::IDC_FIND_ST, "211091", "ST"}};

} // namespace

CFindInProgDlg::CFindInProgDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    m_pFind = WithControlId(new QLineEdit(client), IDC_FIND_TEXT);
    m_pMatchCase = WithControlId(new QCheckBox(client), IDC_MATCH_CASE);
    m_pWholeWord = WithControlId(new QCheckBox(client), IDC_WHOLE_WORD);
    auto* scope = WithControlId(new QGroupBox(client), 2158);
    auto* scopeLayout = new QVBoxLayout(scope);
    for (const int id : {IDC_SCOPE_ALL, IDC_SCOPE_OPEN, IDC_SCOPE_CURRENT}) {
        auto* radio = WithControlId(new QRadioButton(scope), id);
        // The layout's count before the insertion serves as the index, so the buttons land at 0, 1
        // and 2. The loop must therefore list the ids in the order of SCOPE_ALL, SCOPE_OPEN and
        // SCOPE_CURRENT.
        m_pScopes[scopeLayout->count()] = radio;
        scopeLayout->addWidget(radio);
        connect(radio, &QRadioButton::toggled, this, [this] { EnableKinds(); });
    }
    auto* kinds = WithControlId(new QGroupBox(client), 2159);
    auto* kindLayout = new QVBoxLayout(kinds);
    for (int n = 0; n < 4; ++n) {
        m_pKinds[n] = WithControlId(new QCheckBox(kinds), kKinds[n].id);
        kindLayout->addWidget(m_pKinds[n]);
    }
    auto* buttons = new QDialogButtonBox(client);
    WithControlId(buttons->addButton(QDialogButtonBox::Ok), IDOK)->setDefault(true);
    WithControlId(buttons->addButton(QDialogButtonBox::Cancel), IDCANCEL);
    // The buttons go through OnOK and OnCancel, so OnOK can return early and leave the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });

    auto* grid = new QGridLayout(client);
    grid->addWidget(WithControlId(new QLabel(client), 2388), 0, 0);
    grid->addWidget(m_pFind, 0, 1, 1, 2);
    grid->addWidget(m_pMatchCase, 1, 0);
    grid->addWidget(m_pWholeWord, 1, 1);
    grid->addWidget(scope, 2, 0, 1, 2);
    grid->addWidget(kinds, 2, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);
    client->resize(client->sizeHint().expandedTo(QSize(420, 0)));
}

bool CFindInProgDlg::OnInitDialog() {
    // The stored choices; a text preset by the caller (the word at the ladder cursor) stays.
    const bool preset = !m_strFind.isEmpty();
    // The members only seed this object; a preset text is put back after Load(), while the two
    // check options come from the loaded values.
    FindTexts stored{m_strFind, {}, m_bMatchCase, m_bWholeWord};
    stored.Load();
    m_strFind = preset ? m_strFind : stored.find;
    m_bMatchCase = stored.matchCase;
    m_bWholeWord = stored.wholeWord;
    m_options.Load();
    // The scope later indexes m_pScopes, which has three entries. A stored 5 or -1 would reach
    // outside the array and becomes SCOPE_ALL here.
    if (m_options.scope < SCOPE_ALL || m_options.scope > SCOPE_CURRENT)
        m_options.scope = SCOPE_ALL;
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Caption("613"));
    const std::pair<int, const char*> captions[] = {
        {2388, "598"},           {IDC_MATCH_CASE, "599"},    {IDC_WHOLE_WORD, "600"}, {IDC_SCOPE_ALL, "604"},
        {IDC_SCOPE_OPEN, "614"}, {IDC_SCOPE_CURRENT, "603"}, {IDOK, "596"},           {IDCANCEL, "63"}};
    // Labels and buttons share no text setter in a common base, so the control's type is tried in
    // turn; an id that is neither is passed over.
    for (const auto& [id, key] : captions) {
        QWidget* control = GetDlgItem(id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Caption(key));
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(Caption(key));
    }
    for (const auto& [id, key] : {std::pair{2158, "597"}, {2159, "615"}}) {
        if (auto* box = qobject_cast<QGroupBox*>(GetDlgItem(id)))
            box->setTitle(Caption(key));
    }
    for (int n = 0; n < 4; ++n)
        m_pKinds[n]->setText(Caption(kKinds[n].key));
    return true;
}

bool CFindInProgDlg::DoDataExchange(bool saveAndValidate) {
    // Pointers into the options let one loop read or write the four flags, in the order of
    // m_pKinds.
    bool* kinds[4] = {&m_options.il, &m_options.ld, &m_options.sfc, &m_options.st};
    if (saveAndValidate) {
        m_strFind = m_pFind->text();
        m_bMatchCase = m_pMatchCase->isChecked();
        m_bWholeWord = m_pWholeWord->isChecked();
        for (int n = 0; n < 4; ++n)
            *kinds[n] = m_pKinds[n]->isChecked();
        // The button index is the scope value; if no button is checked, the scope stays as it was.
        for (int n = 0; n < 3; ++n) {
            if (m_pScopes[n]->isChecked())
                m_options.scope = n;
        }
        return true;
    }
    m_pFind->setText(m_strFind);
    m_pMatchCase->setChecked(m_bMatchCase);
    m_pWholeWord->setChecked(m_bWholeWord);
    for (int n = 0; n < 4; ++n)
        m_pKinds[n]->setChecked(*kinds[n]);
    m_pScopes[m_options.scope]->setChecked(true);
    // Called explicitly because setChecked() emits no toggled signal when the button already has
    // that state.
    EnableKinds();
    return true;
}

// The kinds do not matter for the current unit, so their boxes are only greyed; their ticks are
// kept for when another scope is chosen.
void CFindInProgDlg::EnableKinds() {
    const bool current = m_pScopes[SCOPE_CURRENT]->isChecked();
    for (QCheckBox* box : m_pKinds)
        box->setEnabled(!current);
}

// The kind follows from the text behind the last dot, in any case: "Main.ld" gives "LD". A path
// whose extension is not in the table is skipped and not counted.
void CFindInProgDlg::SearchUnit(const QString& path) {
    const QString extension = path.mid(path.lastIndexOf(u'.') + 1).toUpper();
    const bool kinds[4] = {m_options.il, m_options.ld, m_options.sfc, m_options.st};
    for (int n = 0; n < 4; ++n) {
        if (extension != QLatin1String(kKinds[n].extension))
            continue;
        if (!kinds[n] && m_options.scope != SCOPE_CURRENT)
            return;
        // A unit counts only if the search reports through this flag that it took place, so
        // m_nUnits can be lower than the number of paths.
        bool searched = false;
        m_nHits += FindInProgramFile(m_strFind, true, m_bMatchCase, m_bWholeWord, path, false, true, true,
                                     &searched);
        m_nUnits += searched ? 1 : 0;
        return;
    }
}

// The controls are read first, since all checks below use the members. Every early return keeps
// the dialog open for another try.
void CFindInProgDlg::OnOK() {
    UpdateData(true);
    if (m_strFind.isEmpty()) {
        platform::MessageBoxByKey(QStringLiteral("210445"), platform::MB_OK | platform::MB_ICONWARNING);
        m_pFind->setFocus();
        return;
    }
    // At least one kind is needed, except for the current unit, which SearchUnit takes whatever
    // its kind.
    if (m_options.scope != SCOPE_CURRENT &&
        !(m_options.il || m_options.ld || m_options.sfc || m_options.st)) {
        platform::MessageBoxByKey(QStringLiteral("210446"), platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Stored before the documents are saved, so the choices survive even if the search is then
    // given up.
    FindTexts{m_strFind, {}, m_bMatchCase, m_bWholeWord}.Store(false);
    m_options.Store();
    ScopedWaitCursor wait;
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame && !frame->AllDocumentsSaved())
        return;
    // The page is cleared only once nothing can stop the search any more; until then the previous
    // hits stay.
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    AddFindStartLine(m_strFind);
    m_nHits = 0;
    m_nUnits = 0;
    QStringList paths;
    // Only the open and current scopes need the frame. Without one the list stays empty and the
    // end line follows without any unit file searched.
    if (m_options.scope == SCOPE_ALL)
        CollectProgramNames(paths);
    else if (frame)
        paths = frame->CollectOpenProgramNames(m_options.scope == SCOPE_CURRENT);
    for (const QString& path : paths)
        SearchUnit(path);
    if (m_options.scope == SCOPE_ALL)
        LoadFbVarData(m_nHits, m_nUnits, m_strFind, m_bMatchCase, m_bWholeWord);
    // Written last, when the hit and unit totals are complete.
    AddFindEndLine(m_strFind, m_nHits, m_nUnits);
    CScrollDialog::OnOK();
}

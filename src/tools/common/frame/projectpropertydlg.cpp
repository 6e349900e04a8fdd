/*
 * Asks for the name and folder of a new project and turns them into a full path. OnTemporary sets
 * both fields whenever the check box changes, OnBrowse replaces the folder, and OnOK checks the
 * name, asks about an existing file and stores the results. The caller reads these after OK; no
 * file is created or removed here. The names are held by reference and must outlive the dialog.
 */
#include "tools/common/frame/projectpropertydlg.h"

#include "tools/common/frame/dialogparts.h"
#include "tools/common/frame/toolsapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kTemporaryName = QStringLiteral("Template");

} // namespace

CProjectPropertyDlg::CProjectPropertyDlg(const ToolsNames& names, QWidget* parent)
    : CScrollDialog(IDD, parent), m_names(names) {
    m_bScroll = false;
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(12, 12, 12, 12);
    m_pTemporary = dialogparts::AddControl<QCheckBox>(client, IDC_TEMPORARY);
    grid->addWidget(m_pTemporary, 0, 0, 1, 3);
    grid->addWidget(dialogparts::AddLabel(client, 2388), 1, 0);
    m_pName = dialogparts::AddControl<QLineEdit>(client, IDC_NAME);
    grid->addWidget(m_pName, 1, 1, 1, 2);
    grid->addWidget(dialogparts::AddLabel(client, 2389), 2, 0);
    m_pFolder = dialogparts::AddControl<QLineEdit>(client, IDC_FOLDER);
    m_pFolder->setReadOnly(true);
    m_pFolder->setMinimumWidth(260);
    grid->addWidget(m_pFolder, 2, 1);
    m_pBrowse = dialogparts::AddControl<QPushButton>(client, IDC_BROWSE);
    m_pBrowse->setText(u"\u2026"_qs);
    grid->addWidget(m_pBrowse, 2, 2);
    grid->addWidget(dialogparts::AddButtons(this), 3, 0, 1, 3);
    connect(m_pTemporary, &QCheckBox::toggled, this, &CProjectPropertyDlg::OnTemporary);
    connect(m_pBrowse, &QPushButton::clicked, this, &CProjectPropertyDlg::OnBrowse);
}

QString CProjectPropertyDlg::DefaultFolder() const {
    // The title is appended directly, so the documents path has to end with a separator.
    return g_fGetDocPath() + m_names.title;
}

bool CProjectPropertyDlg::OnInitDialog() {
    setWindowTitle(g_language.GetString(u"210632"_qs));
    dialogparts::SetTexts(this, {{IDC_TEMPORARY, "215"}, {2388, "216"}, {2389, "217"}});
    // The check box signals only changes, so the first state of the fields is set by hand. It also
    // comes before setFocus, since a disabled name field could not take the focus.
    OnTemporary();
    m_pName->setFocus();
    const bool result = CScrollDialog::OnInitDialog();
    GetClient()->resize(GetClient()->sizeHint());
    return result;
}

void CProjectPropertyDlg::OnTemporary() {
    const bool temporary = m_pTemporary->isChecked();
    m_pName->setEnabled(!temporary);
    m_pBrowse->setEnabled(!temporary);
    if (temporary) {
        m_pName->setText(kTemporaryName);
        m_pFolder->setText(DefaultFolder());
        return;
    }
    // Clearing the box empties the name too, so a name typed before ticking it is lost. The folder
    // is read from the profile again and used only if it still exists.
    m_pName->clear();
    CToolsApp* app = CToolsApp::Instance();
    const QString stored = app ? app->Profile().ReadString(QString(), u"ProjectPath"_qs) : QString();
    m_pFolder->setText(!stored.isEmpty() && g_fDirExists(stored) ? stored : DefaultFolder());
}

void CProjectPropertyDlg::OnBrowse() {
    const std::optional<QString> chosen = platform::PromptFolder(windowTitle(), m_pFolder->text());
    if (!chosen || chosen->isEmpty())
        return;
    QString folder = *chosen;
    // OnOK adds its own separator, so one at the end is dropped: "/home/u/" becomes "/home/u". A
    // lone "/" is kept.
    if (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    m_pFolder->setText(folder);
    // The folder is stored at once, so it is remembered even if the dialog is then cancelled.
    if (CToolsApp* app = CToolsApp::Instance())
        app->Profile().WriteString(QString(), u"ProjectPath"_qs, folder);
}

void CProjectPropertyDlg::RefuseName(const char* key) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
    m_pName->setFocus();
    m_pName->selectAll();
}

void CProjectPropertyDlg::OnOK() {
    const QString name = m_pName->text();
    // Both refusals return before the base OnOK, which leaves the dialog open with the name
    // selected for retyping.
    if (name.isEmpty())
        return RefuseName("210334");
    if (!g_fIsValidName(name))
        return RefuseName("210336");
    // The extension is held without its dot: folder "/home/u", name "Line1" and extension "abc"
    // give "/home/u/Line1.abc".
    const QString path = m_pFolder->text() + u'/' + name + u'.' + m_names.extension;
    m_bReplace = false;
    if (QFileInfo::exists(path)) {
        if (platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES) {
            m_pName->setFocus();
            return;
        }
        m_bReplace = true;
    }
    m_bTemporary = m_pTemporary->isChecked();
    m_strPath = path;
    CScrollDialog::OnOK();
}

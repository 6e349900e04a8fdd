/*
 * Lets the user pick a module type and a free station, and hands the choice back in public
 * members. The caller sets m_nType and m_nStation before the dialog is shown, since OnInitDialog
 * fills both lists from them; OnOK overwrites them and adds the path and name. The type list and
 * m_paths run in parallel, entry by entry.
 */
#include "tools/qelm/modulepropertydlg.h"

#include "tools/common/frame/dialogparts.h"
#include "tools/qelm/core/moduledefinition.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/qelmapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QSet>

namespace qelm {

CModulePropertyDlg::CModulePropertyDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    m_nFontInc = 1;
    QWidget* client = GetClient();
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(dialogparts::AddLabel(client, 2388), 0, 0);
    m_pType = dialogparts::AddControl<QComboBox>(client, IDC_TYPE);
    m_pType->setMinimumWidth(220);
    grid->addWidget(m_pType, 0, 1);
    grid->addWidget(dialogparts::AddLabel(client, 2389), 1, 0);
    m_pStation = dialogparts::AddControl<QComboBox>(client, IDC_STATION);
    grid->addWidget(m_pStation, 1, 1);
    grid->addWidget(dialogparts::AddButtons(this), 2, 0, 1, 2);
}

bool CModulePropertyDlg::OnInitDialog() {
    setWindowTitle(dialogparts::TrimmedText(u"200259"_qs));
    dialogparts::SetTexts(this, {{2388, "211215"}, {2389, "211216"}});
    FillTypes();
    FillStations();
    const bool result = CScrollDialog::OnInitDialog();
    // Sized after the texts and lists are in, because the size hint depends on them.
    GetClient()->resize(GetClient()->sizeHint());
    return result;
}

void CModulePropertyDlg::FillTypes() {
    m_pType->clear();
    m_paths.clear();
    int selected = 0;
    const QFileInfoList files =
        QDir(g_fGetConfigPath() + u"/qelm"_qs).entryInfoList({u"*.module"_qs}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        const QString name = qelm::ReadDefinitionTitle(file.filePath());
        // Skipped before either append, so that m_paths and the list keep the same indexes.
        if (name.isEmpty())
            continue;
        const int type = qelm::DefinitionTypeId(file.filePath());
        m_paths.append(file.filePath());
        m_pType->addItem(g_language.GetString(name, 1), type);
        // Matched by type id, as the unsorted directory listing gives no fixed positions.
        if (type == m_nType)
            selected = m_pType->count() - 1;
    }
    if (m_pType->count() > 0)
        m_pType->setCurrentIndex(selected);
}

void CModulePropertyDlg::FillStations() {
    QSet<int> used;
    CQelmApp* app = CQelmApp::Instance();
    if (const qelm::CQelmProjectData* project = app ? app->GetProject() : nullptr) {
        for (const qelm::CQelmModuleData& module : project->m_arrModules) {
            // The module's own station stays on offer, so that an edit can keep it.
            if (module.m_nStation != m_nStation)
                used.insert(module.m_nStation);
        }
    }
    m_pStation->clear();
    int selected = 0;
    for (int station = kFirstStation; station <= kLastStation; ++station) {
        // With stations 1, 2 and 5 in use, a new module (-1) is offered 3, 4, 6 and so on, with 3
        // chosen; editing station 2 offers 2 as well and chooses it.
        if (used.contains(station))
            continue;
        m_pStation->addItem(QString::number(station), station);
        if (station == m_nStation)
            selected = m_pStation->count() - 1;
    }
    if (m_pStation->count() > 0)
        m_pStation->setCurrentIndex(selected);
}

void CModulePropertyDlg::OnOK() {
    const int type = m_pType->currentIndex();
    // Without a type the path and name come back empty and the type 0. The station keeps its old
    // value if the list is empty, as when other modules use all 247.
    m_strPath = type >= 0 ? m_paths[type] : QString();
    m_strName = type >= 0 ? m_pType->currentText() : QString();
    m_nType = type >= 0 ? m_pType->currentData().toInt() : 0;
    if (m_pStation->currentIndex() >= 0)
        m_nStation = m_pStation->currentData().toInt();
    CScrollDialog::OnOK();
}

} // namespace qelm

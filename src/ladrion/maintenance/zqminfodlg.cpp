/*
 * Fills a property grid and a six-column list from m_info, which the opener has to set before the
 * dialog initialises. OnInitDialog creates the model description once and uses it for both parts,
 * so its hardware interface lives until the list is filled. Whether the model code belongs to a
 * coupler decides the source of each part, and both tests use the same lookup so that grid and
 * list agree.
 */
#include "ladrion/maintenance/zqminfodlg.h"

#include "ladrion/shell/configtables.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

CZQMInfoDlg::CZQMInfoDlg(QWidget* parent)
    : CScrollDialog(IDD, parent), m_pProperties(new CPropertyGrid(GetClient())),
      m_pModules(new QTreeWidget(GetClient())) {
    m_pProperties->setObjectName(QString::number(IDC_PROPERTIES));
    m_pModules->setObjectName(QString::number(IDC_MODULES));
    m_pModules->setRootIsDecorated(false);
    m_pModules->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pModules->setColumnCount(6);
    QPushButton* ok = LayOutPropertyDialog(GetClient(), m_pProperties, m_pModules);
    ok->setObjectName(QString::number(IDOK));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    SetInitSize(620, 640);
}

bool CZQMInfoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_language.GetString(u"480"_qs));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(g_language.GetString(u"62"_qs));
    const tagInfoModel model = CreateModelDobrin();
    if (FindCouplerModel(m_info.ModelCode()))
        m_pProperties->AddGroups({CouplerGroup(m_info)});
    else
        m_pProperties->AddGroups(ControllerGroups(m_info, model));
    FillModuleList(model);
    // Released only now, since the module rows still ask the interface for type names.
    if (model.pHardware)
        model.pHardware->Release();
    return true;
}

// The caller takes over pHardware and must release it. A model that is not supported returns early
// with a general display text and a null interface.
tagInfoModel CZQMInfoDlg::CreateModelDobrin() const {
    tagInfoModel model;
    model.strDisplay = g_language.GetString(u"210449"_qs);
    const tagZqmLib* entry = FindInfoModel(TheConfigTables().GetSupportedModels(), m_info.ModelCode(),
                                           m_info.HasFlag(kZQMFlagPlainModelCode));
    if (!entry)
        return model;
    IInstructionDobrin* instruction = nullptr;
    // Both interfaces are created in one call; the dialog has no use for the instructions and
    // gives them back at once.
    IDobrinCreater().CreateZQMDobrin(entry->strLibPath, &model.pHardware, &instruction);
    if (instruction)
        instruction->Release();
    model.strDisplay = entry->strDisplayName;
    model.strLibPath = entry->strLibPath;
    if (model.pHardware)
        model.pHardware->GetModCharacter(model.character);
    return model;
}

void CZQMInfoDlg::FillModuleList(const tagInfoModel& model) {
    static const char* const kHeaders[] = {"210479", "210480", "210481", "210482", "210452", "210666"};
    static const int kWidths[] = {70, 140, 40, 40, 50, 70};
    QStringList headers;
    for (const char* key : kHeaders)
        headers << g_language.GetString(QString::fromLatin1(key));
    m_pModules->setHeaderLabels(headers);
    // The widths are shares of 430, scaled to the list but to no less than 560 pixels: the second
    // column then gets 560 * 140 / 430 = 182.
    const int width = qMax(m_pModules->viewport()->width(), 560);
    for (int column = 0; column < 6; ++column)
        m_pModules->setColumnWidth(column, width * kWidths[column] / 430);
    QList<QStringList> rows;
    if (FindCouplerModel(m_info.ModelCode())) {
        QList<tagCsvData> table;
        CCsvDataManager::LoadData(table, g_fGetConfigPath() + u"/EthercatSlot.data"_qs);
        rows = CouplerSlotRows(m_info, table);
    } else {
        rows = ControllerModuleRows(m_info, model);
    }
    for (const QStringList& row : rows) {
        QStringList columns;
        for (const int text : kModuleColumnText)
            columns << row[text];
        // The tree passed as parent takes ownership of the item.
        new QTreeWidgetItem(m_pModules, columns);
    }
}

void CZQMInfoDlg::OnOK() {
    m_pProperties->RemoveAll();
    CScrollDialog::OnOK();
}

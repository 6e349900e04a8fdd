#pragma once
// The slave list of the EtherCAT master: the device catalogue of the ESI library on the left, the
// configured slaves on the right. Every change is made at once in the master record it was given.

#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>

class CTreeCtrlEx;
class QPushButton;
class QTreeWidgetItem;

class CEthercatAddDevDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 534,
        IDC_CATALOGUE = 1744,
        IDC_SLAVES = 1745,
        IDC_IMPORT = 1774,
        IDC_CATALOGUE_CAPTION = 2388,
        IDC_SLAVES_CAPTION = 2389,
    };
    // Commands of the dialog's context menus.
    enum {
        ID_DELETE_ESI = 32923,
        ID_MOVE_UP = 33142,
        ID_MOVE_DOWN = 33143,
        ID_COPY = 33144,
        ID_PASTE = 33145,
        ID_DELETE = 33146,
        ID_ENABLE = 33147,
        ID_DISABLE = 33148,
        ID_DELETE_ALL = 33171,
        ID_IMPORT_ESI = 33173,
    };

    explicit CEthercatAddDevDlg(tagEtherCATSetting& setting, QWidget* parent = nullptr);

    bool OnInitDialog() override;

    // The catalogue from the library folder's "*.xml" files, read afresh.
    void LoadCatalog();
    void FillSlaveTree();
    // The selected catalogue device becomes the last slave.
    void AddCatalogDevice();
    void ImportEsiFile();
    void DeleteEsiFile();
    void MoveSlaveUp();
    void MoveSlaveDown();
    void DeleteSlave();
    void DeleteAllSlaves();
    void CopySlave();
    void PasteSlave();
    // On the selected slave, or the master on the root.
    void SetEnable(int enable);
    // After every change of the slave list: the project, its tree and the open motion documents follow.
    void NotifyConfigChanged();

    // Whether the command of a context menu applies to the selection.
    bool IsCommandEnabled(int command) const;
    void OnCommand(int command);

    const QList<tagEtherCATSlaveInfo>& GetCatalogue() const { return m_catalogue; }
    CTreeCtrlEx* GetCatalogueTree() const { return m_pCatalogue; }
    CTreeCtrlEx* GetSlaveTree() const { return m_pSlaves; }
    int GetCopySource() const { return m_nCopySource; }

protected:
    // A double click in the catalogue adds the device under the mouse.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCatalogueMenu(const QPoint& position);
    void OnSlaveMenu(const QPoint& position);
    // The selected slave's position, -1 on the root or with nothing selected.
    int SelectedSlave() const;
    // The selected catalogue item is a device (neither the root nor a vendor node).
    bool IsDeviceSelected() const;
    int SlaveLimit() const;
    void MoveSlave(int to);
    void SelectSlave(int position);

    tagEtherCATSetting& m_setting;
    QList<tagEtherCATSlaveInfo> m_catalogue;
    int m_nCopySource = -1;
    CTreeCtrlEx* m_pCatalogue = nullptr;
    CTreeCtrlEx* m_pSlaves = nullptr;
    QPushButton* m_pImport = nullptr;
};

// The dialog under its registry key, and the catalogue's context menu.
void RegisterEthercatAddDevDlg();

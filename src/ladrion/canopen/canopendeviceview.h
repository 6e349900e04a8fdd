#pragma once
// The right-hand pane of the CANopen window: the EDS files of the device library grouped by vendor. A
// device double-clicked becomes a slave of the network; files are imported into the library and deleted
// from it, after which the slaves are linked to the library again.

#include "ladrion/canopen/canopendoc.h"

#include "platform/widgets/view.h"

#include <QStringList>

class CTreeCtrlEx;
class QTreeWidgetItem;

class CCanopenDeviceView : public CView {
    Q_OBJECT
public:
    enum : int {
        IDD_FORM = 548,
        IDC_DEVICE_TREE = 1807,
        IDR_LIBRARY_MENU = 519,
        ID_IMPORT_EDS = 33162,
        ID_DELETE_EDS = 33163,
    };
    // Item data: the root, a vendor group; a device carries the position of its file name (2 or more).
    enum : int { kRootData = 0, kGroupData = 1, kFirstFile = 2 };
    // The vendor name the maker's own devices are grouped under, first.
    static constexpr const char* kMakerGroup = "orvanel";

    CCanopenDeviceView();

    CCanopenDoc* GetDocument() const;
    CTreeCtrlEx* GetTree() const { return m_pTree; }
    const QStringList& GetFileList() const { return m_files; }

    void OnInitialUpdate() override;
    // The tree anew from the library folder.
    void Refresh();
    void Import();
    void DeleteSelected();

private:
    void OnDoubleClick(QTreeWidgetItem* item);
    void OnRightClick(const QPoint& position);
    QString SelectedFile() const;

    CTreeCtrlEx* m_pTree;
    QStringList m_files;
};

// The maker's names that group as kMakerGroup (settings "EdsMakerName" and "EdsMakerFullName").
bool IsEdsMakerName(const QString& vendor);

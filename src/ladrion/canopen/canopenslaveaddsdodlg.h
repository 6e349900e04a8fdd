#pragma once
// The object entry dialog (562): one object of a slave's EDS, picked from a list whose records and arrays
// open to their sub-indices, for mapping into a PDO (several in a row, handed to an add target while the
// dialog stays open) or as a start-up entry with a value.

#include "ladrion/canopen/objectpickermodel.h"

#include "baslet/core/edsprofile.h"
#include "baslet/widgets/scrolldialog.h"

#include <memory>

class CCustomListCtrl;
class QLineEdit;
class QTreeWidgetItem;
struct tagCanMapping;

// What takes the objects the dialog picks for a PDO.
class CMappingTarget {
public:
    virtual ~CMappingTarget() = default;
    virtual void AddMappingEntry(const tagCanMapping& entry) = 0;
};

class CCanopenSlaveAddSdoDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 562,
        IDC_LIST = 1762,
        IDC_NAME = 1650,
        IDC_INDEX = 1684,
        IDC_SUB_INDEX = 1685,
        IDC_BITS = 1056,
        IDC_TYPE = 1688,
        IDC_VALUE = 1687,
        IDC_VALUE_LABEL = 2393,
    };
    // sdoMode: a start-up entry with a value; otherwise a PDO object (transmit: tpdo). add: adding, else
    // changing the preset entry.
    CCanopenSlaveAddSdoDlg(const QString& edsPath, bool sdoMode, bool tpdo, bool add,
                           QWidget* parent = nullptr);
    ~CCanopenSlaveAddSdoDlg() override;

    void SetAddTarget(CMappingTarget* target) { m_pTarget = target; }

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    CCustomListCtrl* GetList() const { return m_pList; }

    // The fields, preset by the caller and read after OK.
    QString m_strName;
    QString m_strIndex;
    QString m_strSubIndex;
    QString m_strBits;
    QString m_strType;
    QString m_strValue;

private:
    void FillList();
    void OnClick(QTreeWidgetItem* item, int column);
    void OnDoubleClick(QTreeWidgetItem* item, int column);
    void ToggleGroup(QTreeWidgetItem* item);
    void ShowFields();

    CEdsProfile m_eds;
    std::unique_ptr<CObjectPicker> m_picker;
    bool m_bSdoMode;
    bool m_bAdd;
    CMappingTarget* m_pTarget = nullptr;
    CCustomListCtrl* m_pList = nullptr;
    QLineEdit* m_pFields[6] = {};
};

// The pictures of the object lists: 527 a closed group, 528 an open one (20 x 20).
QIcon CanopenGroupImage(bool open);

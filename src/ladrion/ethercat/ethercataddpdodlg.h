#pragma once
// The object-dictionary picker (dialog 524): lists the objects of a device description that may be mapped
// into a PDO of one direction (mode 0) or written at start-up (mode 1), objects with sub-items as rows that
// open and close, and returns the chosen object as six texts. A second dictionary (slot modules' objects)
// stands in for indexes the description lacks. OK refuses index and sub-index texts that are no
// "0x" hexadecimal numbers, and, in start-up mode, a bit length or value that is no number.

#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/widgets/scrolldialog.h"

#include <array>

class CTipListCtrl;
class QLabel;
class QLineEdit;

class CEtherCATAddPdoDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 524,
        IDC_LIST = 1762,
        IDC_NAME = 1650,
        IDC_BITS = 1056,
        IDC_INDEX = 1684,
        IDC_SUB = 1685,
        IDC_TYPE = 1688,
        IDC_VALUE = 1687,
        IDC_VALUE_CAPTION = 1766,
    };
    enum : int { MODE_PDO_ENTRY = 0, MODE_START_PARAM = 1 };

    CEtherCATAddPdoDlg(const tagEtherCATCfg* description, int mode, bool transmit, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    CTipListCtrl* GetList() const { return m_pList; }
    void FillObjects();
    void ToggleObject(int row);
    // The object itself for sub-index 0 without sub-items, else its sub-item; from the second dictionary
    // when the description has no object of that index.
    bool FindObject(tagEtherCATItem& item) const;

    const EtherCATObjectMap* m_pSecondObjects = nullptr;
    bool m_bAdd = true;
    QString m_strName;
    QString m_strIndex;
    QString m_strBits;
    QString m_strSub;
    QString m_strType;
    QString m_strValue;

private:
    const tagEtherCATObject* Lookup(quint32 index) const;
    bool Qualifies(const tagEtherCATItem& item) const;
    bool Qualifies(const tagEtherCATObject& object) const;
    void AddRow(const tagEtherCATItem& item, const QString& name, int row, int picture, bool header);
    void OnClick(int row, int col);
    void OnDoubleClick(int row, int col);
    void ShowItem(const tagEtherCATItem* item);
    QLineEdit* Edit(int id) const;

    const tagEtherCATCfg* m_pDescription;
    int m_nMode;
    bool m_bTransmit;
    CTipListCtrl* m_pList;
};

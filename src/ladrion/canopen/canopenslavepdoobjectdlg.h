#pragma once
// The start-up SDO page (558) of the slave sheet: the writes the controller's master sends the slave
// before it operates it, in the bands generated, added and EDS defaults. Added entries and EDS defaults
// are changed and deleted here, new ones added through the object entry dialog; the generated ones and
// the axis entries stay as the builder made them.

#include "ladrion/canopen/custompropertysheet.h"
#include "ladrion/canopen/startupbands.h"

class CCanopenSlaveDlg;
class CCustomListCtrl;
class QTreeWidgetItem;

class CCanopenSlavePdoObjectDlg : public CCanopenPage {
    Q_OBJECT
public:
    enum {
        IDD = 558,
        IDC_LIST = 1279,
        IDC_ADD = 1679,
        IDC_CHANGE = 1835,
        IDC_DELETE = 1836,
    };
    explicit CCanopenSlavePdoObjectDlg(CCanopenSlaveDlg& sheet);

    bool CheckAndStore() override;
    void LoadEntries();
    // Writes the bands back into the working slave when something changed.
    void StoreEntries();
    void OnAddEntry();
    void OnChangeEntry();
    void OnDeleteEntry();
    void UpdateEntryButtons();

    CCustomListCtrl* GetList() const { return m_pList; }
    const CStartupBands& GetBands() const { return m_bands; }

protected:
    void OnInitDialog() override;
    bool OnOK() override { return true; } // the sheet's OK stores the page itself
    void showEvent(QShowEvent* event) override;

private:
    void SetRow(QTreeWidgetItem* item, int row, const tagCanSdo& entry);
    void Renumber(int from);
    int MarkedRow() const;
    QString EdsPath() const;

    CCanopenSlaveDlg& m_sheet;
    CCustomListCtrl* m_pList = nullptr;
    CStartupBands m_bands;
    bool m_bModified = false;
};

#pragma once
// The only view of the EtherCAT document: form 519 with the item list (1279) on the left and the pane
// area (1746) on the right. Each item names a pane; a click shows it, creating it on first use. Panes live
// as long as the view and reload from the document each time they are shown.

#include "ladrion/ethercat/ethercatpane.h"

#include "platform/widgets/view.h"

#include <QRect>

#include <array>
#include <utility>

class CCustomListCtrl;
class CEtherCATDoc;
class QFrame;
class QTreeWidgetItem;

class CEtherCATView : public CView {
    Q_OBJECT
public:
    enum : int { IDD_FORM = 519, IDC_ITEM_LIST = 1279, IDC_PANE_AREA = 1746 };
    static constexpr int kRowHeight = 35;

    CEtherCATView();
    ~CEtherCATView() override;

    CEtherCATDoc* GetDocument() const;
    CFontFormView* GetForm() const { return m_pForm; }
    CCustomListCtrl* GetItemList() const { return m_pList; }
    int GetCurrentPane() const { return m_nCurrentPane; }
    bool IsRefreshPending() const { return m_bRefreshPending; }
    // The pane of that id, null before its first showing or for an id that is no pane kind.
    CEtherCATPane* GetPaneWnd(int id) const;

    void ShowPane(int id);
    // Now: the current pane again at once; otherwise at the view's next activation.
    void RefreshPane(bool now);
    // The pane's initial update again when it is the current one and exists.
    void ReinitPane(int id);
    void ShowSlaveItems();
    // A missing axis record shows an empty list and no pane.
    void ShowAxisItems();
    void ShowGroupItems();

    // Where panes go: the pane area of the form, stretched with a larger window.
    QRect GetPaneRect() const;
    QSize GetVisibleSize() const;

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;
    // The current pane's pending edit.
    void CommitEdit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Row = std::pair<const char*, int>; // language key, pane id
    void FillItems(std::initializer_list<Row> rows);
    void OnItemClick(QTreeWidgetItem* item);
    void OnSize();

    CFontFormView* m_pForm;
    CCustomListCtrl* m_pList;
    QFrame* m_pPaneArea;
    std::array<CEtherCATPane*, ETHERCAT_PANE_COUNT> m_panes{};
    int m_nCurrentPane = ETHERCAT_PANE_SLAVE_INFO;
    bool m_bBusy = false;
    bool m_bRefreshPending = false;
    bool m_bInitialised = false;
    bool m_bAxisPaneShown = false;
    int m_nListDesignHeight = 0;
    int m_nDesignWidth = 0;
    QRect m_designPaneRect;
};

#pragma once
// The project compare window: a toolbar, and either the two trees of the open and the compared project
// side by side or the detail view of one differing item. The compare list is built once, when the
// window opens; the trees and the detail view point into it.

#include "ladrion/workspace/comparedetailview.h"
#include "ladrion/workspace/comparelist.h"

#include "platform/widgets/view.h"

#include <QPointer>

#include <map>

class CDocument;
class CMyToolBar;
class CProjectCompareTreeView;
class QAction;

class CProjectCompareView : public CView {
    Q_OBJECT
public:
    static constexpr int kFormId = 634;
    static constexpr int kToolBarId = 33014;
    static constexpr int kTemplateIndex = 19;
    static constexpr const char* kViewClass = "CProjectCompareView";
    enum : int {
        ID_CLOSE_DETAIL = 33240,
        ID_OPEN_DETAIL = 33241,
        ID_PREV_DIFF = 33242,
        ID_NEXT_DIFF = 33243,
        ID_EDIT_FIND = 57636,
        // The legend: no handler, always disabled.
        ID_LEGEND_DIFFERENT = 33236,
        ID_LEGEND_OWN_ONLY = 33237,
        ID_LEGEND_OTHER_ONLY = 33238,
        ID_LEGEND_SAME = 33239,
    };

    CProjectCompareView();
    ~CProjectCompareView() override;

    // The compare view of the document, or null.
    static CProjectCompareView* Of(const CDocument* document);

    void OnInitialUpdate() override;
    void BuildCompareList();
    const CompareList& GetCompareList() const { return m_list; }

    // Tree mode and detail mode.
    bool OpenFileCompare(const tagCmpFileProp& item);
    void CloseFileCompare();
    bool IsDetailMode() const { return m_pDetail != nullptr; }
    CFileCompareView* GetDetailView() const { return m_pDetail; }
    CProjectCompareTreeView* GetTreeView(bool left) const { return left ? m_pLeft : m_pRight; }
    CMyToolBar* GetToolBar() const { return m_pToolBar; }

    // A toolbar command when its rule allows it; false otherwise.
    bool RunCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The toolbar's buttons follow the commands' rules.
    void UpdateToolBar();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateCompareToolBar();
    void CreateTreeViews();
    void LayoutPanes();
    // The item the left tree's selection can open in detail; null when none.
    const tagCmpFileProp* OpenableSelection() const;
    // The pane that has the keyboard focus in detail mode, else its first code pane.
    CView* FocusPane() const;

    CompareList m_list;
    CMyToolBar* m_pToolBar = nullptr;
    std::map<int, QAction*> m_actions;
    CProjectCompareTreeView* m_pLeft = nullptr;
    CProjectCompareTreeView* m_pRight = nullptr;
    QPointer<CFileCompareView> m_pDetail;
};

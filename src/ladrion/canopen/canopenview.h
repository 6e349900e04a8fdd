#pragma once
// The centre pane of the CANopen window: the network drawn as the master and its slaves on one bus line.
// A click selects a node; its sheet opens by double click or the properties command; slaves are deleted,
// copied and pasted. Every change goes through the document, which repaints all its views.

#include "ladrion/canopen/canopendoc.h"
#include "ladrion/canopen/canopenlayout.h"

#include "platform/widgets/view.h"

#include <QAbstractScrollArea>
#include <QImage>

class CCanopenView;

// The drawing surface: one image of the client width by the drawing height, copied in one block.
class CCanopenCanvas : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CCanopenCanvas(CCanopenView* view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CCanopenView* m_pView;
};

class CCanopenView : public CView, public CCanopenNetworkView {
    Q_OBJECT
public:
    enum : int {
        IDR_NETWORK_MENU = 520,
        ID_DELETE_SLAVE = 33188,
        ID_PROPERTIES = 33189,
        ID_COPY_SLAVE = 33190,
        ID_PASTE_SLAVE = 33191,
        ID_EDIT_COPY = 57634,
        ID_EDIT_PASTE = 57637,
    };
    static constexpr int kWheelStep = 10;

    CCanopenView();

    CCanopenDoc* GetDocument() const;
    CCanopenCanvas* GetCanvas() const { return m_pCanvas; }
    int GetSelectedNode() const { return m_nSelected; }
    int GetCopiedNode() const { return m_nCopySource; }
    const CanopenLayout& GetLayout() const { return m_layout; }
    QPoint GetScrollPosition() const;

    void SetSelectedNode(int node, bool bringIntoView) override;
    void SetCopiedNode(int node) override { m_nCopySource = node; }
    void OpenSelectedNodeProperties() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, qint64 hint, QObject* hintObject) override;

    // The network as it stands now, the selection highlighted: what a paint copies to the screen.
    QImage RenderNetwork() const;
    // The layout anew from the document and the client size; scroll ranges follow.
    void Relayout();

    // Canvas events, in client coordinates.
    void OnButtonDown(QPoint client, bool right, QPoint global);
    void OnWheel(int delta);
    bool OnDeleteKey();

    // What each device shows: the master first, then the slaves in list order.
    struct Node {
        int nodeId = 0;
        QString name;
        QImage picture;
    };
    std::vector<Node> CollectNodes() const;

private:
    friend class CCanopenCanvas;
    void ShowContextMenu(QPoint global);
    void DeleteSelected();
    void CopySelected();
    void PasteCopied();
    bool CanPaste() const { return m_nCopySource != -1 && m_nSelected != 1; }
    void EditMaster();
    void EditSlave();
    void SheetAccepted();

    CCanopenCanvas* m_pCanvas;
    CanopenLayout m_layout;
    int m_nSelected = 0;
    int m_nCopySource = -1;
    bool m_bScrollToSelection = false;
};

// How the properties command opens the sheets: the master and slave sheets install themselves; tests
// may put recorders in their place. True when the sheet was accepted.
using CanopenSheetRunner = std::function<bool(CCanopenDoc& document, int node, QWidget* parent)>;
CanopenSheetRunner SetCanopenSheetRunner(bool master, CanopenSheetRunner runner);

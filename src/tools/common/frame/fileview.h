#pragma once
// The project pane: the tree on a one-pixel frame, caption "210518", and a window menu to float, dock or
// hide the pane (tabbed and auto-hidden panes have no counterpart here).

#include <QDockWidget>

class CViewTree;
class QMenu;
class QToolButton;

class CFileView : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kFloat = 200239;
    static constexpr int kDock = 200240;
    static constexpr int kHide = 200243;

    // Takes the tree.
    explicit CFileView(CViewTree* tree, QWidget* parent = nullptr);

    CViewTree* GetTree() const { return m_pTree; }
    // The window menu's items with their states as they are now.
    QMenu* GetWindowMenu() const { return m_pMenu; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The tree answers its own requests; any other shows the window menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UpdateWindowMenu();

    CViewTree* m_pTree;
    QMenu* m_pMenu;
};

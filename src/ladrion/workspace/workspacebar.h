#pragma once
// The project tree pane: one tree (control id 1) inside a one-pixel frame. The main frame drives it
// through the operations below when a project opens, changes or closes.

#include <QWidget>

class CMainFrame;
class CWorkSpaceTreeCtrl;

class CWorkspaceBar : public QWidget {
    Q_OBJECT
public:
    explicit CWorkspaceBar(CMainFrame* frame, QWidget* parent = nullptr);

    CWorkSpaceTreeCtrl* GetTree() const { return m_pTree; }
    bool IsBuilt() const { return m_bBuilt; }

    // Builds the category structure once per project, then brings the file items up to date.
    void Rebuild();
    void ClearTree();
    void RebuildEtherCAT();
    void RefreshFileNotes(int fileId, bool rebuild);
    // Brings the file's notes up to date and selects its item.
    void SelectFileItem(int fileId, bool rebuild);
    void RefreshSlave(int slaveIndex);
    void RebuildAxes();
    void RefreshStructures();

    // Wide enough for the tree's labels.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CWorkSpaceTreeCtrl* m_pTree;
    bool m_bBuilt = false;
};

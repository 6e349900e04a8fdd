#pragma once
// The instruction palette pane: a filter box (control 2124) over the palette tree (control 1). The main
// frame switches the palette whenever another kind of document becomes active.

#include "ladrion/shell/panes.h"

#include <QWidget>

class CInstructionTreeCtrl;
class CMainFrame;
class QLineEdit;

class CInstructionBar : public QWidget, public IPaletteWindow {
    Q_OBJECT
public:
    enum { IDC_TREE = 1, IDC_FILTER = 2124 };

    explicit CInstructionBar(CMainFrame* frame, QWidget* parent = nullptr);

    void SetPaletteKind(int kind) override;
    int GetPaletteKind() const override { return m_nKind; }
    void ClearTree() override;

    CInstructionTreeCtrl* GetTree() const { return m_pTree; }
    QLineEdit* GetFilterBox() const { return m_pFilter; }
    // The filter as applied: the box's text in upper case.
    const QString& GetFilterText() const { return m_strFilter; }

    // Wide enough for the palette's labels.
    QSize sizeHint() const override;

protected:
    // Down in the filter box goes on into the list at its first item.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnFilterChanged(const QString& text);
    void SetTitle();

    CInstructionTreeCtrl* m_pTree;
    QLineEdit* m_pFilter;
    QString m_strFilter;
    int m_nKind = 0;
};

// Registers the palette pane with the main frame and the palette's menu (before the frame is created).
void RegisterInstructionBar();

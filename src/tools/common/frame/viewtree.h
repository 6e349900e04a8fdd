#pragma once
// The project tree of the tools' project pane: items with a picture, a number of the tool's (item data)
// and a bold state. A press selects the item under the pointer; a double-click on an item opens it
// (itemOpened) instead of expanding it; a right click selects the item and opens the tool's menu for it.

#include <QIcon>
#include <QList>
#include <QTreeWidget>

class QMenu;

class CViewTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 4;

    explicit CViewTree(QWidget* parent = nullptr);

    // The pictures by image number.
    void SetImages(const QList<QIcon>& images) { m_images = images; }
    QTreeWidgetItem* InsertItem(QTreeWidgetItem* parent, const QString& text, int image, quint32 data,
                                bool bold = false);
    void SetItem(QTreeWidgetItem* item, const QString& text, int image, quint32 data, bool bold);
    static quint32 ItemData(const QTreeWidgetItem* item);
    static int ItemImage(const QTreeWidgetItem* item);
    // Makes the item the current and only selected one.
    void SelectItem(QTreeWidgetItem* item);
    // The width at which every shown item fits without a horizontal scroll bar.
    int WholeWidth() const;

signals:
    void itemOpened(QTreeWidgetItem* item);

protected:
    // The tool's menu for the item (texts are language keys), owned by the caller; null for none.
    virtual QMenu* CreateContextMenu(QTreeWidgetItem* item);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QList<QIcon> m_images;
};

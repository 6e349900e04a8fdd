#pragma once
// The tree base of the palette, the project tree and the compare trees. Items carry a 32-bit value in
// kItemDataRole and an index into the tree's image list in kImageRole; a companion tree, when set,
// scrolls together with this one (the compare view links its two trees to each other).

#include <QIcon>
#include <QList>
#include <QTreeWidget>

class CTreeCtrlEx;

inline constexpr int kItemDataRole = Qt::UserRole;
inline constexpr int kImageRole = Qt::UserRole + 1;

// Relations of item navigation.
enum class TreeRelation { Next, Previous, Parent, Child, FirstVisible, NextVisible, PreviousVisible, Caret };

// An item of a tree, or none; copied freely.
class CTreeCursor {
public:
    CTreeCursor() = default;
    CTreeCursor(QTreeWidgetItem* item, CTreeCtrlEx* tree) : m_item(item), m_tree(tree) {}

    QTreeWidgetItem* Item() const { return m_item; }
    CTreeCtrlEx* Tree() const { return m_tree; }
    explicit operator bool() const { return m_item != nullptr; }
    bool operator==(const CTreeCursor& other) const { return m_item == other.m_item; }

    CTreeCursor GetNext(TreeRelation relation) const;
    CTreeCursor GetParent() const { return GetNext(TreeRelation::Parent); }
    // A child with the text after the given child (null: first); an image of -1 leaves the image unset.
    CTreeCursor AddChild(const QString& text, int image, QTreeWidgetItem* after) const;
    // A last child; with clearCheck set the item shows no check box even in a tree that has them.
    CTreeCursor AddTail(const QString& text, int image, bool clearCheck) const;
    int GetImage() const;
    qint32 GetData() const;
    void SetData(qint32 data) const;

private:
    QTreeWidgetItem* m_item = nullptr;
    CTreeCtrlEx* m_tree = nullptr;
};

class CTreeCtrlEx : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeCtrlEx(QWidget* parent = nullptr);

    // The tree that scrolls with this one (null: none; the link is one way, set both for two-way).
    void SetCompanion(CTreeCtrlEx* companion) { m_pCompanion = companion; }
    CTreeCtrlEx* GetCompanion() const { return m_pCompanion; }

    // Items keep a check box unless inserted with clearCheck.
    void SetCheckBoxes(bool on) { m_bCheckBoxes = on; }
    bool HasCheckBoxes() const { return m_bCheckBoxes; }

    // The pictures the image indexes stand for.
    void SetImageList(const QList<QIcon>& images) { m_images = images; }
    const QList<QIcon>& GetImageList() const { return m_images; }
    // Sets the image index (normal and selected picture alike).
    void SetItemImage(QTreeWidgetItem* item, int image) const;
    static int GetItemImage(const QTreeWidgetItem* item);
    static qint32 GetItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, qint32 data);

    CTreeCursor GetRootItemRef() { return {topLevelItem(0), this}; }
    // Inserts below parent (null: top level) after the given item (null: first); image -1 sets none.
    CTreeCursor InsertItemRef(const QString& text, int image, QTreeWidgetItem* parent,
                              QTreeWidgetItem* after);
    // Depth first among start, its following siblings and all their descendants: the first item whose
    // data equals value; null when none.
    QTreeWidgetItem* FindItemByData(QTreeWidgetItem* start, qint32 value) const;
    CTreeCursor FindItemRefByData(qint32 value) { return {FindItemByData(topLevelItem(0), value), this}; }
    CTreeCursor GetNextItemRef(QTreeWidgetItem* item, TreeRelation relation);
    CTreeCursor GetParentItemRef(QTreeWidgetItem* item) { return GetNextItemRef(item, TreeRelation::Parent); }
    CTreeCursor GetFirstVisibleRef() { return GetNextItemRef(nullptr, TreeRelation::FirstVisible); }
    CTreeCursor GetNextVisibleRef(QTreeWidgetItem* item) {
        return GetNextItemRef(item, TreeRelation::NextVisible);
    }
    CTreeCursor GetPrevVisibleRef(QTreeWidgetItem* item) {
        return GetNextItemRef(item, TreeRelation::PreviousVisible);
    }
    CTreeCursor GetSelectedRef() { return GetNextItemRef(nullptr, TreeRelation::Caret); }

    // The width that shows every expanded item's label whole, frame and vertical scroll bar included.
    int ContentWidth() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void FollowScroll(Qt::Orientation orientation, int value);

    CTreeCtrlEx* m_pCompanion = nullptr;
    bool m_bCheckBoxes = false;
    bool m_bInWheel = false; // a wheel turn moves both trees itself; the bars do not follow then
    QList<QIcon> m_images;
};

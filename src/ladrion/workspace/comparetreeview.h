#pragma once
// One side of the project compare: the project's units, tables, structures and system block sections in
// the layout of the project tree, coloured by the compare result. The two sides pair their nodes by the
// nodes' values: selection, expansion and scrolling of one tree are mirrored in the other.

#include "ladrion/workspace/comparelist.h"

#include "platform/widgets/view.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <map>

class CTreeCtrlEx;
class QTreeWidgetItem;

class CProjectCompareTreeView : public CView {
    Q_OBJECT
public:
    static constexpr int kFormId = 548;
    static constexpr int kTreeId = 1807;
    // Fixed values of the category nodes.
    enum : qint32 {
        NODE_ROOT = 0xE00000,
        NODE_VARIABLES = 0xE00001,
        NODE_SYS_VARS = 0xE00002,
        NODE_PROGRAMS = 0x20000,
        NODE_FB = 0x30000,
        NODE_FC = 0x40000,
        NODE_LIBRARY = 0x50000,
        NODE_SYS_BLOCK = 0xF00000, // + section 1 to 16
    };

    // left: the open project's side.
    CProjectCompareTreeView(bool left, const CompareSide& side, const CompareList* list,
                            QWidget* parent = nullptr);

    void SetPartner(CProjectCompareTreeView* partner) { m_pPartner = partner; }
    CProjectCompareTreeView* GetPartner() const { return m_pPartner; }
    // A double click asks the owner to open the detail view.
    void SetOpenRequest(std::function<void()> request) { m_openRequest = std::move(request); }

    void OnInitialUpdate() override;
    void BuildTree();

    CTreeCtrlEx* GetTree() const { return m_pTree; }
    bool IsLeft() const { return m_bLeft; }
    // The record behind the selected node when it can be opened in detail, else null.
    const tagCmpFileProp* GetSelectedCompareItem() const;
    // Selection and expansion the partner asks for.
    void SelectItemByData(qint32 value);
    void ExpandItemByData(qint32 value, bool expand);
    // Difference navigation: the next or previous node whose record differs; false when none.
    bool NextDifference();
    bool PreviousDifference();

    // The text colour of a node's status.
    static QColor StatusColour(int status);
    // The node of a category's language key (or of the root for "root"); null when this side has none.
    QTreeWidgetItem* CategoryNode(const QString& key) const;
    // Every node in pre-order.
    const QList<QTreeWidgetItem*>& PreOrder() const { return m_preOrder; }

signals:
    // The selection changed (the owner updates its commands).
    void selectionMoved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                             qint32 value);
    void FillCompareItems();
    void FillFileItem(const tagCmpFileProp& item);
    void SortAndBlankChildren(QTreeWidgetItem* node, bool expand);
    void RebuildPreOrder();
    void Select(QTreeWidgetItem* item);
    void OnCurrentChanged(QTreeWidgetItem* item);
    void OnExpansion(QTreeWidgetItem* item, bool expanded);

    bool m_bLeft;
    CompareSide m_side;
    const CompareList* m_pList;
    CTreeCtrlEx* m_pTree;
    QPointer<CProjectCompareTreeView> m_pPartner;
    std::function<void()> m_openRequest;
    std::map<QString, QTreeWidgetItem*> m_categories;
    QList<QTreeWidgetItem*> m_preOrder;
    bool m_bMirroring = false;
};

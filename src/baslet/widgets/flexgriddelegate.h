#pragma once
// The grid's cell painter and in-place editor (private to the grid): underline, picture alignment and the
// outline's fold boxes when painting; a line edit, or a drop-down list where the cell's column has one.

#include <QStyledItemDelegate>

class CVSFlexGrid;

class CFlexGridDelegate : public QStyledItemDelegate {
public:
    explicit CFlexGridDelegate(CVSFlexGrid* grid);

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The text a cell editor holds, and writing it.
    static QString EditorText(const QWidget* editor);
    static void SetEditorText(QWidget* editor, const QString& text);

private:
    CVSFlexGrid* m_pGrid;
};

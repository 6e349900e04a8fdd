#pragma once
// A list of rows that sorts by a number kept with each row (its item data), not by the text shown: a
// click on the first column's header flips the order.

#include <QTreeWidget>

class CSortList : public QTreeWidget {
    Q_OBJECT
public:
    explicit CSortList(QWidget* parent = nullptr);

    // A row of texts with its number; appended, the caller sorts when the list is complete.
    QTreeWidgetItem* AddRow(const QStringList& texts, int data);
    static int GetItemData(const QTreeWidgetItem* item);
    // Sorts by the rows' numbers in the current direction, keeping the order of equal numbers.
    void SortByData();
    bool IsAscending() const { return m_bAscending; }
    // The header click: column 0 flips the direction and sorts again, other columns do nothing.
    void OnColumnClick(int column);

private:
    bool m_bAscending = true;
};

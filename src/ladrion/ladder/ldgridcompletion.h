#pragma once
// The completion list of a dialog's operand grid (instruction and CALL dialogs): only one column is
// edited; typing in its cell offers the operand candidates under the cell; Enter, the arrow keys and a
// pick put the chosen symbol into the cell; a click elsewhere closes the list.

#include <QObject>
#include <QPointer>

#include <functional>

class CLDFindElemDlg;
class CLVTList;
class CVSFlexGrid;
class QWidget;

class CGridCompletion : public QObject {
public:
    // locals: the calling unit's local table (null: no list).
    CGridCompletion(QWidget* dialog, CVSFlexGrid* grid, int column, std::function<CLVTList*()> locals);
    ~CGridCompletion() override;

    CLDFindElemDlg* GetList() const;
    // The candidates for a cell text under the current cell; closes the list first.
    void Show(const QString& text);
    void Close();
    // The pick replaces what follows the last ".", "[" or "]" of the editor's or the cell's text.
    void OnSymbolPicked(const QString& symbol);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pDialog;
    CVSFlexGrid* m_pGrid;
    int m_nColumn;
    std::function<CLVTList*()> m_locals;
    QPointer<CLDFindElemDlg> m_pList;
    bool m_bGridUpdate = false;
};

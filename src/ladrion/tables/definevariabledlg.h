#pragma once
// Defines in one go the variables for the operands an editor found undefined: one row per operand with
// name, type, initial value, retention, attribute and comment. Names beginning "#" are locals of the
// calling unit; the others go to the variable file chosen below the grid. The dialog works on its own
// variables; the caller takes them after OK.

#include "ladrion/shell/operandcheck.h"

#include "baslet/elements/customvardata.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class CVarItem;
class CVSFlexGrid;

class CDefineVariableDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 599, IDC_VAR_FILE = 1952, IDC_VAR_FILE_LABEL = 1962, IDC_GRID = 1229 };
    enum Column { COL_NAME, COL_TYPE, COL_INIT, COL_RETAIN, COL_ATTRIBUTE, COL_COMMENT, COL_COUNT };

    // unitKind: the calling unit's kind (3 without one, 4 a function block, 5 a function); localOnly: every
    // operand becomes a local of the unit.
    CDefineVariableDlg(const QList<tagPdoObject>& operands, const QStringList& varFiles, int unitKind,
                       bool localOnly, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }

    // The new variables in row order, each with its new flag set.
    CCustomVarData m_varData;
    QString m_strVarFile;

private:
    void FillRows();
    void ShowRow(int row);
    bool IsLocalRow(int row) const;
    bool IsBlockUnit() const { return m_nUnitKind == 4 || m_nUnitKind == 5; }
    CVarItem* RowVar(int row) const;
    void OnEnterCell();
    void OnAfterEdit(int row, int col);
    void OnDblClick();
    void ChangeType(int row, const QString& text);
    // The type the cell's text asks for ("ARRAY" and "STRING" through their dialogs); false to set it back.
    void EditInitialValues(int row);

    const QList<tagPdoObject>& m_operands;
    QStringList m_varFiles;
    int m_nUnitKind;
    bool m_bLocalOnly;
    QString m_strRetain, m_strNotRetain, m_strAttrSet, m_strAttrClear;
    QString m_strTypeList, m_strArrayTypeList;
    CVSFlexGrid* m_pGrid;
};

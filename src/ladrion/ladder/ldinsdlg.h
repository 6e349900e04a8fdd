#pragma once
// The instruction insert dialog: the user picks a group and an instruction (or types part of its name),
// fills the operand grid, with a completion list and the element selection for each value, and OK has the
// IL line checked and placed by the ladder document at its cursor. Mode 0 offers every group, any other
// mode only the compare contacts.

#include "baslet/widgets/ldfindelemdlg.h"

#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class CGridCompletion;
class CLDDoc;
class CVSFlexGrid;
class IInstructionDobrin;
class QComboBox;
class QPlainTextEdit;
class QToolButton;

class CLDInsDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 573;
    static constexpr int IDC_GROUP = 1045;
    static constexpr int IDC_NAME = 1067;
    static constexpr int IDC_HELP = 1055;
    static constexpr int IDC_DESCRIPTION = 1354;
    static constexpr int IDC_GRID = 1246;
    static constexpr int IDC_GROUP_LABEL = 2388;
    static constexpr int IDC_NAME_LABEL = 2389;
    static constexpr int IDC_DESCRIPTION_LABEL = 2390;
    enum Column { ColName, ColDirection, ColType, ColRequired, ColValue, ColKinds, ColDescription, kColumns };
    static constexpr int kMaxListLines = 6;

    CLDInsDlg(CLDDoc* document, IInstructionDobrin* instructions, int mode, const QString& line,
              QWidget* parent = nullptr);
    ~CLDInsDlg() override;

    void SetCaption(const QString& caption) { m_strCaption = caption; }
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    CLDFindElemDlg* GetCompletion() const;
    QComboBox* GetNameBox() const { return m_pName; }
    // The loaded instruction in display form, upper case; empty when none.
    QString GetCurrentName() const { return m_strCurrent; }

    void OnGroupSelChange();
    void OnNameEditChange(const QString& text);
    void OnNameCloseUp();
    void OnNameSelChange();
    void OnHelpButton();
    // The grid's completion for a value text; closes the list first.
    void ShowCompletion(const QString& text);
    void CloseCompletion();
    // A symbol picked in the completion list, put after the last ".", "[" or "]" of the value.
    void OnSymbolPicked(const QString& symbol);
    // The operand text of the rows and each row's direction (0 IN, 1 OUT, 2 IN_OUT).
    QString BuildOperandText(QList<quint32>* directions = nullptr) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupGrid();
    void ApplyColumnWidths();
    void LoadGroups();
    void LoadCompareGroup();
    void LoadNames();
    void FillNameList(const QStringList& names);
    void LoadOperands(const QString& stored);
    void FillOperandRow(int row, int operand, quint32 dataType);
    void ColourGrid();
    void PresetOperands();
    void OnGridDblClick();

    CLDDoc* m_pDoc;
    IInstructionDobrin* m_pInstructions;
    int m_nMode;
    QString m_strLine;
    QString m_strInitName;
    QString m_strInitOperands;
    QString m_strCurrent;
    QString m_strCaption;
    QStringList m_allNames;
    QStringList m_sortedNames; // the same, in the list's order: filtering keeps it
    bool m_bFilterActive = false;
    bool m_bRefilling = false;
    CGridCompletion* m_pCompletion;

    // The operands of the loaded instruction, by query.
    QList<quint32> m_masks;
    QList<quint32> m_dataTypes;
    QList<quint32> m_directions;
    QList<quint32> m_optional;
    QStringList m_descriptions;
    QStringList m_names;

    QComboBox* m_pGroup;
    QComboBox* m_pName;
    QToolButton* m_pHelp;
    QPlainTextEdit* m_pDescription;
    CVSFlexGrid* m_pGrid;
};

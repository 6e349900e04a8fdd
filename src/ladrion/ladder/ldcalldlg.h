#pragma once
// The CALL dialog: the user picks the subroutine, function block or function to call, names the instance
// of a function block and fills the actual parameters in a grid of the unit's formal parameters, with a
// completion list in the value cells. OK checks the line and has the ladder document place it.

#include "baslet/core/projectrecords.h"
#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QStringList>

class CGridCompletion;
class CLDDoc;
class CLDFindElemDlg;
class CLVTList;
class CVSFlexGrid;
class QComboBox;
class QLabel;
class QLineEdit;

class CLDCallDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 295;
    static constexpr int IDC_UNIT = 1045;
    static constexpr int IDC_GRID = 1246;
    static constexpr int IDC_UNIT_LABEL = 2388;
    static constexpr int IDC_INSTANCE_LABEL = 1963;
    static constexpr int IDC_INSTANCE = 1964;
    enum Column { ColName, ColAddress, ColClass, ColType, ColValue, ColComment, kColumns };
    static constexpr int kMaxInstanceLength = 32;

    // text: the CALL line being edited, empty for a new one. files: the project's units (not owned).
    CLDCallDlg(CLDDoc* document, const QList<tagFileProp>* files, const QString& text,
               QWidget* parent = nullptr);
    ~CLDCallDlg() override;

    // The formal names the CALL element lists, the called unit first (dropped).
    void SetOperands(const QStringList& names);
    bool OnInitDialog() override;
    void OnOK() override;

    QComboBox* GetUnitBox() const { return m_pUnit; }
    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    QLineEdit* GetInstanceEdit() const { return m_pInstance; }
    CLDFindElemDlg* GetCompletion() const;
    void ShowCompletion(const QString& text);
    void OnSymbolPicked(const QString& symbol);
    void OnUnitChanged();

private:
    void InitParamGrid();
    void FillUnitList();
    void SelectUnit(quint32 fileId);
    void FillParamGrid(const CLVTList& table);
    void ColourParamGrid();
    void FillActualParams();
    void ShowInstance(bool show);
    // The values of column 4 joined; false (after the message) for a value with a line break.
    bool BuildParamText(QString& text);
    const tagFileProp* SelectedUnit() const;

    CLDDoc* m_pDoc;
    const QList<tagFileProp>* m_pFiles;
    QString m_strLastUnit;
    QString m_strUnit;    // parsed, upper case
    QString m_strActuals; // parsed
    QString m_strInstance;
    QString m_strCaller;
    QStringList m_formals;

    QComboBox* m_pUnit;
    QLabel* m_pInstanceLabel;
    QLineEdit* m_pInstance;
    CVSFlexGrid* m_pGrid;
    CGridCompletion* m_pCompletion;
};

#pragma once
// The four pages of the find and replace sheet: find, replace, batch replace of element addresses, go to.
// Each page keeps its own controls' values; the sheet takes them when it runs a request.

#include "ladrion/workspace/batchreplace.h"

#include <QWidget>

class CFindReplaceDlg;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CVSFlexGrid;

// Control ids shared by the pages.
enum : int {
    IDC_FIND_TEXT = 1121,
    IDC_REPLACE_TEXT = 1057,
    IDC_MATCH_CASE = 1128,
    IDC_WHOLE_WORD = 1129,
    IDC_UP = 1126,
    IDC_DOWN = 1127,
    IDC_SCOPE = 1806,
    IDC_FIND_NEXT = 1130,
    IDC_FIND_ALL = 1131,
    IDC_REPLACE = 1059,
    IDC_REPLACE_ALL = 1058,
    IDC_CLOSE = 1304,
    IDC_GOTO_LINE = 2288,
    IDC_GOTO_STEP = 2289,
    IDC_BATCH_GRID = 1229,
    IDC_BATCH_TOGGLE = 1059,
    IDC_BATCH_CLEAR = 1064,
    IDC_BATCH_REPLACE = 1058,
};

// A page of the sheet: its button for Enter and the scope list the sheet may lock to the current unit.
class CSheetPage : public QWidget {
    Q_OBJECT
public:
    CSheetPage(CFindReplaceDlg* sheet, int dialogId);

    // The button Enter presses; null: Enter does nothing on this page.
    virtual QPushButton* EnterButton() const { return nullptr; }
    // Allowed: the scope list may be chosen; otherwise it shows the current unit and is locked.
    void ApplyScopeChoice(bool allowed);
    // 0 current program unit, 1 all program units.
    int Scope() const;

protected:
    QPushButton* AddButton(int id, const char* key);
    QComboBox* AddScopeList();
    // A message box of the sheet; the focus goes back to the box when one is given.
    static void Refuse(const char* key, QWidget* focus = nullptr);

    CFindReplaceDlg* m_pSheet;
    QComboBox* m_pScope = nullptr;
};

// The find page and, with the replacement, the replace page.
class CFindPage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 199 };
    explicit CFindPage(CFindReplaceDlg* sheet) : CFindPage(sheet, IDD) {}

    QPushButton* EnterButton() const override { return m_pFindNext; }
    QString FindText() const;
    void SetFindText(const QString& text);
    bool IsMatchCase() const;
    bool IsWholeWord() const;
    bool IsSearchDown() const;
    void SetOptions(bool matchCase, bool wholeWord);

protected:
    CFindPage(CFindReplaceDlg* sheet, int dialogId);
    // Find next on both pages: nothing is sent without a text to find.
    void OnFindNext();

    QLineEdit* m_pFind;
    QCheckBox* m_pMatchCase;
    QCheckBox* m_pWholeWord;
    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QPushButton* m_pFindNext;

private:
    void OnFindAll();
};

class CReplacePage : public CFindPage {
    Q_OBJECT
public:
    enum { IDD = 203 };
    explicit CReplacePage(CFindReplaceDlg* sheet);

    QPushButton* EnterButton() const override { return m_pReplace; }
    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    void EnableReplace(bool allowed);

private:
    // The checks both replace buttons make: a text to find, a replacement, and the two different.
    bool CanReplace();

    QLineEdit* m_pReplaceText;
    QPushButton* m_pReplace;
    QPushButton* m_pReplaceAll;
};

class CGotoPage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 204 };
    explicit CGotoPage(CFindReplaceDlg* sheet);

    QPushButton* EnterButton() const override { return m_pGoto; }
    QString Text() const;

private:
    void OnGoto();

    QLineEdit* m_pNumber;
    QRadioButton* m_pLine;
    QPushButton* m_pGoto;
};

class CReplaceBatchPage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 619 };
    explicit CReplaceBatchPage(CFindReplaceDlg* sheet);

    void EnableReplace(bool allowed);
    // The element pair of the request being run.
    const BatchPair& CurrentPair() const { return m_current; }
    BatchRow Row(int row) const;
    void SetRow(int row, const BatchRow& values);

private:
    void OnToggle();
    void OnClear();
    void OnReplace();
    void SetMoveComments(bool move);
    void OnValidateEdit(int row, int column, bool& cancel);
    void resizeEvent(QResizeEvent* event) override;

    CVSFlexGrid* m_pGrid;
    QPushButton* m_pToggle;
    QPushButton* m_pReplace;
    QString m_strMove;
    QString m_strLeave;
    bool m_bMoveComments = true;
    BatchPair m_current;
};

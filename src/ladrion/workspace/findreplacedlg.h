#pragma once
// The one modeless find window of the IDE. It collects a request on one of its four pages and decides who
// runs it: the active view (through the frame) for the current unit, itself across all program units.
// Closing only hides it, so that its place, texts, options and batch rows are there when it shows again.

#include "ladrion/shell/findsheet.h"

#include <QDialog>

class CFindPage;
class CGotoPage;
class CReplaceBatchPage;
class CReplacePage;
class CSheetPage;
class QTabWidget;

class CFindReplaceDlg : public QDialog, public IFindReplaceSheet {
    Q_OBJECT
public:
    enum { PAGE_FIND = 0, PAGE_REPLACE = 1, PAGE_BATCH = 2, PAGE_GOTO = 3 };

    CFindReplaceDlg(const QString& caption, QWidget* owner, int firstPage);
    ~CFindReplaceDlg() override;

    // The stored texts and options.
    void LoadSettings();

    QString GetFindWhat() const { return m_request.find; }
    QString GetReplaceWith() const { return m_request.replace; }
    bool IsMatchCase() const { return m_request.matchCase; }
    bool IsWholeWord() const { return m_request.wholeWord; }
    bool IsSearchDown() const { return m_request.down; }
    bool IsContinuedSearch() const { return m_request.continued; }
    int GetScope() const { return m_nScope; }
    bool IsReplaceAllowed() const { return m_bReplaceAllowed; }
    bool IsScopeChoiceAllowed() const { return m_bScopeChoiceAllowed; }
    void SetContinuedSearch(bool continued) { m_request.continued = continued; }
    void SetReplaceWith(const QString& text) { m_request.replace = text; }

    void EnableReplace(bool allowed);
    void EnableScopeChoice(bool allowed);
    // Runs a request (FindSheetRequest's codes) with the active page's texts and options.
    void ExecuteRequest(int code);

    CFindPage* GetFindPage() const { return m_pFind; }
    CReplacePage* GetReplacePage() const { return m_pReplace; }
    CReplaceBatchPage* GetBatchPage() const { return m_pBatch; }
    CGotoPage* GetGotoPage() const { return m_pGoto; }

    // IFindReplaceSheet.
    void AllowReplace(bool allow) override { EnableReplace(allow); }
    void SetTargetKind(int kind) override { EnableScopeChoice(kind == 1); }
    void ShowPage(int page) override;
    void SetFindText(const QString& text) override;
    FindSheetRequest GetRequest() const override { return m_request; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnPageChanged(int index);
    // Takes the request's texts and options from the active page; false for a page that sends nothing.
    void TakeRequest(int code);
    CSheetPage* PageAt(int index) const;

    QTabWidget* m_pTabs;
    CFindPage* m_pFind;
    CReplacePage* m_pReplace;
    CReplaceBatchPage* m_pBatch;
    CGotoPage* m_pGoto;
    int m_nPage = PAGE_FIND;
    FindSheetRequest m_request;
    int m_nScope = 0;
    bool m_bReplaceAllowed = true;
    bool m_bScopeChoiceAllowed = true;
};

// The main frame makes the sheet with itself; find in programs opens from its command.
void RegisterFindDialogs();

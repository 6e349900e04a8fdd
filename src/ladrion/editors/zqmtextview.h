#pragma once
// The line-checked text view: the component edits, the view checks each line as the caret leaves it and
// rewrites a valid line into its canonical layout, colours words by the derived view's rules, groups undo
// by word, keeps bookmarks, finds and replaces for the find sheet with an anchor that survives rewrites,
// shows line numbers and the caret in the status bar, and prints with header pages. The language rules
// (word styles, validation, layout, header lines, commenting) are virtual and empty here.
// Split: the checking cycle (zqmtextview.cpp), find and replace (zqmtextfind.cpp), printing
// (zqmtextprint.cpp).

#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/positionview.h"

#include "platform/widgets/view.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;
struct tagCheckResult;

// A position that survives a rewrite of its line: the word it lies in and its offsets there (bytes).
struct TextWordPos {
    static constexpr int kLineStart = -1;
    static constexpr int kLineEnd = 65535;
    int line = 0;
    int word = kLineStart;
    int before = 0;
    int after = 0;
};

class CZQMTextView : public CView, public IFindSheetView, public CPositionView {
    Q_OBJECT
public:
    // Commands of the view.
    enum : int {
        ID_EDIT_FIND = 57636,
        ID_EDIT_REPLACE = 57641,
        ID_EDIT_GOTO = 32866,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_EDIT_CUT = 57635,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_SELECT_ALL = 57642,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_BOOKMARK_TOGGLE = 32918,
        ID_BOOKMARK_NEXT = 32919,
        ID_BOOKMARK_PREVIOUS = 32916,
        ID_BOOKMARK_CLEAR = 32990,
        ID_LINE_NUMBERS = 33055,
        ID_OVERWRITE = 33098,
        ID_INDICATOR_OVERWRITE = CZQMTextCtrl::kIndicatorOverwrite,
        ID_INDICATOR_POSITION = CZQMTextCtrl::kIndicatorPosition,
    };
    // Margins of a printed page, printer device units.
    static constexpr int kPrintMargin = 200;

    CZQMTextView();
    ~CZQMTextView() override;

    CZQMTextCtrl* GetCtrl() const { return m_pCtrl; }

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    // Find and replace (zqmtextfind.cpp).
    virtual void ReplaceAll(const QString& find, const QString& replace, bool down, bool matchCase,
                            bool wholeWord, bool regExp);
    // 1 found (and selected), 0 not.
    int FindText(const QString& find, bool down, bool matchCase, bool wholeWord, bool fromStart, bool silent);
    // 0 when the search after the replacement found nothing, else 1.
    int ReplaceText(const QString& find, const QString& replace, bool down, bool matchCase, bool wholeWord,
                    bool silent);
    // The number of replacements.
    int ReplaceAllText(const QString& find, const QString& replace, bool down, bool matchCase,
                       bool wholeWord);
    // A request of the find and replace sheet; 1.
    virtual int OnFindReplaceRequest(int request, const FindSheetRequest& texts);
    bool FindSilently(const FindSheetRequest& request) override;
    bool ReplaceSilently(const FindSheetRequest& request) override;
    // A find hit or a message: the caret goes to the start of line p1.
    void GotoPosition(int p1, int p2, int p3, int p4) override;
    // Message 1224: the request code with the texts and options the sheet holds; nothing without a sheet.
    bool event(QEvent* event) override;

    // The checking cycle.
    virtual QList<int> StyleLine(const QString& text, int state);
    virtual void RestyleLine(int line, int state);
    virtual int GetWordStyle(const QString& word, int kind);
    virtual QString GetLineText(int line) const;
    virtual void SetStyle(int style, const QColor& fore, const QColor& back, int size = 0,
                          const QString& font = {});
    virtual void InitEditor();
    virtual void GotoLine(int line);
    virtual bool FormatLine(QString& text, const tagCheckResult& result);
    virtual void OnTextNotFound();
    virtual void SetCaretInLine(int line, int column);
    virtual bool CheckLine(int line, bool checkOnly);
    virtual bool ValidateLine(const QString& text, QString& message, tagCheckResult& result);
    virtual void CommentLines(bool comment);
    virtual void SetupStyles() {}
    virtual void SelectLine(int line);
    virtual void OnCharTyped(char c);
    virtual void OnCurrentLineChanged(int newLine, int oldLine);

    // Printing (zqmtextprint.cpp).
    virtual void PrepareHeaderLines() {}
    // Paginates the job on the printer; false (nothing to print) without a printer.
    bool PreparePrinting(QPrinter* printer);
    // Prints every page on the printer; false without one.
    virtual bool PrintTo(QPrinter* printer);
    virtual int GetPrintPageCount() const { return int(m_pageStarts.size()); }
    int GetHeaderPageCount() const { return m_nHeaderPages; }
    void PrintPreview();
    void Print();

    void Paste();
    void Undo();
    void Redo();
    void ToggleBookmark();
    void GotoBookmark(bool next);
    void ClearBookmarks();
    virtual void ToggleOverwrite();
    void UpdateLineNumberMargin();

    // The document's title follows the modified state.
    void UpdateDocumentTitle();
    // Editing commands are refused while the document locks the text.
    virtual bool IsEditLocked() const;
    // The text is not the unit's own (an encrypted unit shows a notice): no command applies to it.
    virtual bool IsTextLocked() const { return false; }
    // Whether styling checks the lines it styles and moves their error marks; otherwise the marks change
    // only as lines are checked and styling follows them.
    virtual bool ChecksWhileStyling() const { return true; }

protected:
    QStringList m_headerLines;

    // The replacement state of the base's bulk operations.
    bool IsAutoCheck() const { return m_bAutoCheck; }
    TextWordPos GetWordPos(int position) const;
    int PositionFromWord(const TextWordPos& pos, bool fromStart) const;
    void ShowStatusPanes();

private:
    void OnStyleNeeded(int position);
    void StyleText(int line, const QString& text, int state);
    // Whether the text of a line is valid: blank, or accepted by ValidateLine.
    bool IsLineValid(const QString& text, tagCheckResult& result);
    // Validates the text of the line and sets its error mark; its validity.
    bool MarkLine(int line, const QString& text, tagCheckResult& result);
    void OnUpdateUI();
    void OnModified(int position, int type, int linesAdded);
    void OnDwellStart(int position);
    void RegisterCommands();
    void CloseUndoGroup();
    void FollowCaretAfterUndo();
    // Undo or redo (the component's message) with the re-check of the lines it changed.
    void UndoRedo(unsigned int message);
    void RestyleWithCheck(int first, int last);
    bool FindAnchored();
    void ReplaceSelectionAndCheck(const QByteArray& replacement, bool down);
    bool SearchRange(int from, int to);
    void StoreFindOptions(const QString& find, const QString& replace, bool down, bool matchCase,
                          bool wholeWord);
    int Flags() const;
    void KeepFindSheetAway();

    CZQMTextCtrl* m_pCtrl;
    int m_bLineNumbers = 1;
    int m_nUndoState = 0; // 0 initial, 1 after a space, 2 inside a word
    bool m_bReformatOnLeave = true;
    bool m_bAutoCheck = true;
    int m_nLastCaretLine = -1;
    int m_nRangeStart = -1;
    int m_nRangeEnd = -1;
    QMap<int, int> m_undoRanges;
    int m_nLastDigits = 0;
    QByteArray m_styleBuffer; // the styles of the lines being styled

    QString m_findText;
    QString m_replaceText;
    bool m_bMatchCase = false;
    bool m_bSearchDown = true;
    bool m_bWholeWord = false;
    bool m_bRegExp = false;
    bool m_bNewSearch = true;
    int m_nAnchor = 0;
    int m_nReplaceCount = 0;

    QList<int> m_pageStarts;
    int m_nHeaderPages = 0;
};

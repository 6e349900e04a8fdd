#pragma once
// The ST editor view: the text component coloured and folded by the ST lexer, with the editing aids of an
// ST unit (bookmarks, automatic indentation, layout of a selection, comment toggling, undo by word, symbol
// and address display), the inline values while monitoring, find and replace for the find sheet, and
// printing with the unit's header block. Every position, length and range is a byte of the component's
// UTF-8 text. Split: set-up, styles and classification (stview.cpp), notifications and editing aids
// (stviewedit.cpp), commands (stviewcommands.cpp), inline values (stmonitor.cpp), find (stfind.cpp),
// printing (stprint.cpp).

#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/positionview.h"

#include "platform/widgets/view.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>

class CCsvDataManager;
class CMonitElemBuffer;
class CSoftAddrMap;
class CSTDoc;
class CSTLexer;
class CZQMTextCtrl;
class CCustomVarData;
class CVarItem;
class QPrinter;
struct tagSoftAddr;

class CSTView : public CView, public IFindSheetView, public CPositionView {
    Q_OBJECT
public:
    enum : int {
        ID_FORMAT = 33199,
        ID_TOGGLE_COMMENT = 33225,
        ID_EDITOR_SETTINGS = 33226,
        ID_SHOW_SYMBOLS = 33230,
        ID_SHOW_ADDRESSES = 33231,
        ID_SET_ELEMENT = 33149,
        ID_INSTRUCTION_DIALOG = 33198,
        ID_GOTO_LOCAL_VARIABLE = 33224,
    };
    // Markers, indicators and margins of the component.
    enum : int { MARKER_BOOKMARK = 0, MARKER_CHANGED = 1 };
    enum : int { INDICATOR_MONITOR = 0, INDICATOR_CALL = 1 };
    enum : int { MARGIN_NUMBERS = 0, MARGIN_SYMBOLS = 1, MARGIN_FOLD = 2 };
    // The component message that moves a pending insertion; the command that toggles a comment.
    static constexpr int kMoveInsertion = 4998;
    static constexpr int kToggleCommentCommand = 4999;

    CSTView();
    ~CSTView() override;

    CZQMTextCtrl* GetCtrl() const { return m_pCtrl; }
    CSTLexer* GetLexer() const { return m_pLexer; }
    CSTDoc* GetSTDoc() const;

    void OnInitialUpdate() override;
    void OnActivateView(bool activated) override;

    // Set-up and styles (stview.cpp).
    // The ST views' one settings table: the application's, loaded from Config.data.
    static CCsvDataManager& SettingsTable();
    void ApplyStyleSettings(bool recolour);
    void UpdateMargins();
    void UpdateLineNumberMargin();
    // The identifier's code (CSTLexer::Code); a unit item of an instance carries CSTLexer::kInstanceFlag.
    int ClassifyWord(const QString& word);

    // Editing aids (stviewedit.cpp).
    void GotoLine(int line);
    void ToggleBookmark(int line);
    QString GetTextRange(int from, int to) const;
    void GetStyleRun(int pos, int style, int& start, int& end) const;
    QString GetSelectedText() const;
    void FormatSelection();
    void ToggleComment();
    void OnEditCopy();
    void Paste();
    void Undo();
    void Redo();
    void SwitchSymbolDisplay(bool toSymbols);
    // The end of the block folded under a header line.
    int GetFoldEnd(int line) const;
    // The call numbers on the calls (load) or read from them (save).
    void ExchangeCallNumbers(QList<int>& numbers, bool load);
    // Undo by word: what a typed character does to the open undo group.
    void OnTypingChar(char c);
    // Lines changed since the last compile carry marker 1.
    void MarkLineChanged(int line);

    // Calls, keywords and the commands on a name (stcalltext.cpp).
    // The statement a keyword stands for replaces word; false for a word that is no keyword.
    static bool CompleteKeyword(QString& word, int notAtLineStart);
    // The statement templates the completion list offers (IF, CASE, FOR, WHILE, REPEAT).
    static QStringList StatementTemplates();
    // The call of the instruction or unit name with its parameter list laid out from column; false, the
    // name kept, when it names neither or the call is refused (a message told why, or the instance
    // prompt was cancelled).
    bool BuildCallText(QString& name, int column);
    // The call of a function-block instance variable with its members; false for any other name.
    bool BuildInstanceCallText(QString& name, int column);
    // A subroutine, function block or function of the project (the name may begin with "CALL ").
    bool NamesCallableUnit(const QString& name) const;
    // The function-block instance of the name: the unit's own first, then (searchGlobal) the global ones;
    // foundGlobal tells which. Null when there is none.
    CVarItem* FindInstanceVariable(const QString& name, bool searchGlobal, int* foundGlobal);
    // The caret's column with a character counted by its UTF-8 bytes.
    int GetCaretColumn() const;
    int ByteColumn(int pos) const;
    void CheckChangedLines(int from, int to);
    QStringList CollectCallTexts(int from, int to) const;
    bool CanOpenInstructionDialog() const;
    void OpenInstructionDialog();
    bool CanGotoLocalVariable() const;
    void GotoLocalVariable();

    // Completion and the palette (stcompletion.cpp).
    // Shows, narrows or closes the list for the word before the caret.
    void ShowCompletionList();
    // The entries for the typed word (after any "[" of an index); a word with a dot lists the members.
    QStringList BuildCompletionEntries(const QString& typed, bool atLineStart);
    void InsertInstruction(const QString& text, bool replaceSelection);
    void DropInstruction(const QString& text, const QPoint& screenPoint);
    bool CanDropInstruction(const QPoint& screenPoint);

    // Tips (sttips.cpp).
    void OnDwellStart(int pos);
    void ShowCallTip(int pos, const QString& name, const QString& member);
    // The tip of a call (its parameter table) or of one of its parameters; empty when the name calls nothing.
    QString BuildCallTip(const QString& name, const QString& member);

    // Online display (stmonitor.cpp).
    bool IsMonitoring() const { return m_bMonitor != 0; }
    void SetMonitorMode(int on);
    void RebuildMonitorText();
    int CollectMonitorElems(CMonitElemBuffer* buffer);
    int UpdateMonitorValues(CMonitElemBuffer* buffer);
    void OpenSetElementDialog(int pos);
    QString GetTextWithoutMonitor() const;
    bool CanOpenSetElement() const;
    // The record of an identifier, or null (owned by the caller).
    tagSoftAddr* ResolveIdentifier(const QString& text, CCustomVarData* fbData) const;
    // The value shown in the monitor field at pos.
    void ShowMonitorValue(int pos, QString value);

    // Find and replace (stfind.cpp).
    int FindText(const QString& text, bool down, bool matchCase, bool wholeWord, bool fromStart, bool silent);
    int ReplaceText(const QString& text, const QString& replacement, bool down, bool matchCase,
                    bool wholeWord, bool silent);
    void ReplaceAll(const QString& text, const QString& replacement, bool matchCase, bool wholeWord);
    int ReplaceAllText(const QString& text, const QString& replacement, bool matchCase, bool wholeWord);
    int FindAllToFindPage(const QString& text, bool down, bool matchCase, bool wholeWord, const QString& name,
                          bool report);
    int OnFindReplaceRequest(int request, const FindSheetRequest& texts);
    bool FindSilently(const FindSheetRequest& request) override;
    bool ReplaceSilently(const FindSheetRequest& request) override;
    void GotoPosition(int p1, int p2, int p3, int p4) override;

    // Printing (stprint.cpp).
    QStringList BuildPrintHeader() const;
    bool PrintTo(QPrinter* printer);
    int GetPrintPageCount() const;
    int GetHeaderPageCount() const;
    void Print();
    void PrintPreview();

    bool IsEditLocked() const;
    bool IsCrypted() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetupComponent();
    void SetupKeyBindings();
    void RegisterCommands();
    void ConnectNotifications();
    void OnModified(int position, int type, const char* text, int length, int linesAdded, int foldLevelNow,
                    int token);
    void OnInsertCheck(int position, const QByteArray& text);
    void OnUpdateUI(int updated);
    void OnMarginClick(int position, int margin);
    void OnCompileDone();
    void OnSettings();
    // The indentation of a new line opened by a line break inserted at pos.
    QString NewLineIndent(int pos);
    int IndentLine(int line, int carried);
    void UpdateTitle();
    void PostWatchListChanged();
    void RemoveMonitorText();
    void InsertMonitorPlaceholders();
    CCustomVarData* MonitorFbData();
    // The record and key of the identifier run [start, end); null when it has none.
    tagSoftAddr* MonitorRecord(int start, int end, QString& key, bool& deref, int& fieldPos) const;
    bool IsMonitorText(int pos) const;
    int SearchRange(const QByteArray& text, int flags, int from, int to);
    void SetWordCharsForSearch(bool search);
    void ConnectCompletion();
    void OnAutoCSelection(const char* selection, int method);
    // The pending completion item, or a typed tab after a name, becomes a call; false when the insertion
    // stays as it is.
    bool RewriteInsertion(int position, const QByteArray& text);
    void ReplaceInsertion(const QString& text);
    // Units may ask for an instance name or refuse the call: their call is built once the insertion is
    // over and replaces the name written at start, which stays when the call is refused.
    void QueueUnitCall(int start, const QString& name, int column);
    // The identifier run of one of the styles at pos or just before it: its style, or -1.
    int IdentifierAt(int pos, std::initializer_list<int> styles, int& start, int& end) const;

    CZQMTextCtrl* m_pCtrl;
    CSTLexer* m_pLexer;
    QByteArray m_strDefaultWordChars;
    QByteArray m_defaultWhitespace;
    int m_bMonitor = 0;
    int m_bMonitorRefresh = 0;
    int m_nLastLine = -1;
    int m_bEditNotify = 1;
    int m_bAutoCPending = 0;
    int m_nUndoState = 0;
    int m_nReplaceCount = 0;
    int m_nLastDigits = 0;
    bool m_bTypedLineBreak = false;
    bool m_bTypedTab = false;
    // The last BuildCallText called a function block through a new instance.
    bool m_bInstanceCall = false;
    QString m_strAutoCItem;
    std::unique_ptr<CSoftAddrMap> m_pMonitorMap;
    std::unique_ptr<CCustomVarData> m_pMonitorFbData;
    QList<int> m_pageStarts;
    int m_nHeaderPages = 0;
};

// The ST view's class name in the document templates.
inline constexpr const char* kSTViewClass = "CSTView";

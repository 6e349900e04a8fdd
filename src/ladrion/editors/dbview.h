#pragma once
// The data-block editor: the line-checked text view with the data block's rules. A line is checked by the
// project's data-block verifier as the caret leaves it (Enter groups the rewrite with the line break in the
// undo history); a valid line is laid out anew, an invalid one keeps its text and gets the error colour and
// the "!" sign, explained by the tool tip. The overwrite mode is shared by every data-block editor and kept
// in the settings; Enter in overwrite mode moves down instead of splitting the line. Printing lays out the
// lines itself: tabs as four blanks, long lines wrapped.

#include "ladrion/editors/zqmtextview.h"
#include "ladrion/shell/positionview.h"

#include <QFont>
#include <QString>
#include <QStringList>

class CDBDoc;
class ICompileExecuter;
class QPainter;
class QRect;

inline constexpr const char* kDBViewClass = "CDBView";

// The canonical layout of a line the verifier passed: the register in upper case padded to 8 characters
// (8 blanks when the line starts with a value), the values joined by ", ", the comment from column 28; no
// operands: the comment alone. At most kMaxDBLineLength characters.
inline constexpr int kMaxDBLineLength = 1000;
QString FormatDBLine(const QString& text, const tagCheckResult& result);

class CDBView : public CZQMTextView {
    Q_OBJECT
public:
    static inline const QString kDefaultFace = QStringLiteral("MS Sans Serif");
    static constexpr int kDefaultPoints = 15;
    static constexpr int kZoomPoints = 10;

    CDBView();
    ~CDBView() override;

    CDBDoc* GetDBDoc() const;
    // The lines are checked by this verifier instead of the open project's (null: the project's again).
    void SetVerifier(ICompileExecuter* verifier) { m_pVerifier = verifier; }

    // The text takes the document's lock each time the view becomes active.
    void OnActivateView(bool activated) override;
    void SetupStyles() override;
    bool ValidateLine(const QString& text, QString& message, tagCheckResult& result) override;
    bool FormatLine(QString& text, const tagCheckResult& result) override;
    // Checks the line (cut to the longest line first) and sets or clears its error marks; unless checkOnly
    // a valid line gets its canonical layout. Nothing while the document is locked.
    bool CheckLine(int line, bool checkOnly) override;
    bool ChecksWhileStyling() const override { return false; }
    void PrepareHeaderLines() override;
    void ToggleOverwrite() override;
    int OnFindReplaceRequest(int request, const FindSheetRequest& texts) override;
    bool PrintTo(QPrinter* printer) override;
    int GetPrintPageCount() const override { return m_nPageCount; }

    // The editor's font; the view keeps it across style changes.
    void SetFont(const QString& face, int points, bool italic = false, bool bold = false,
                 bool underline = false, bool strikeOut = false);
    // A find hit or a message of the data block: the caret to the line and column, the line in view.
    void GotoLineColumn(int line, int column);
    void GotoPosition(int line, int column, int, int) override { GotoLineColumn(line, column); }
    // The pages' lines (header lines, then the text with tabs as four blanks, wrapped to the width).
    const QStringList& GetPrintLines() const { return m_printLines; }
    int GetLinesPerPage() const { return m_nLinesPerPage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Enter: in overwrite mode the caret goes down a line (a new one after the last); otherwise the line
    // break and the rewrite of the line it ends are one undo step.
    void OnEnter();
    // The caret stands strictly inside an occurrence on its line: it moves to the start (down) or end.
    void LeaveOccurrence(const QString& find, bool down, bool matchCase);
    // The selection equals the find text, bounded by delimiters when whole words are asked for.
    bool SelectionMatches(const QString& find, bool matchCase, bool wholeWord) const;
    void LayoutPrint(QPainter& painter, const QRect& page);
    void BuildPrintLines(QPainter& painter, const QRect& page);

    ICompileExecuter* m_pVerifier = nullptr;
    // The text component draws no struck-out text: that flag shows on paper only.
    QFont m_font;

    QStringList m_printLines;
    int m_nLinesPerPage = 1;
    int m_nPageCount = 0;
};

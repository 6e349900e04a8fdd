#pragma once
// The text component of the line-checked editors: the component with bookmarks that count towards the
// modified state, the check-error marker and a whole-text replacement that raises no notifications.
// Every text crosses into the component through ToComponent and back through FromComponent (UTF-8).

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QList>
#include <QString>

class CTextBaseData;

class CZQMTextCtrl : public QsciScintilla {
    Q_OBJECT
public:
    enum Marker : int { MARKER_BOOKMARK = 0, MARKER_ERROR = 1, MARKER_ERROR_SIGN = 2 };
    // The status bar's panes of the caret position and the typing mode.
    static constexpr int kIndicatorPosition = 59139;
    static constexpr int kIndicatorOverwrite = 59140;

    explicit CZQMTextCtrl(QWidget* parent = nullptr);

    static QByteArray ToComponent(const QString& text) { return text.toUtf8(); }
    static QString FromComponent(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

    // One component message with integer arguments.
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const {
        return SendScintilla(message, wParam, lParam);
    }

    // Markers: the bookmark list follows every change of marker 0.
    void MarkerDeleteAll(int marker);
    void MarkerDelete(int line, int marker);
    int MarkerAdd(int line, int marker);
    // The markers of the kinds in mask into the program data, line by line.
    void StoreMarkers(CTextBaseData& data, int mask) const;
    // The program data's markers onto their lines (clearing the old ones is the caller's).
    void ShowMarkers(const CTextBaseData& data);
    // 2 when the line carries the error marker, else 1.
    int GetLineCheckState(int line) const;
    // Sets (2) or clears (1) the error marker and the markers that go with it, once per line.
    void SetLineCheckState(int line, int state);
    // The markers set and cleared together with the error marker (a mask; none by default).
    void SetErrorCompanions(int mask) { m_nErrorCompanions = mask; }
    // Caret width 2 while editable, 0 read-only.
    void UpdateCaretWidth();
    // Replaces the whole text without modification notifications.
    void SetTextQuiet(const QString& text);
    // Shows the notice of a protected unit ("210373") read-only, with nothing to undo.
    void ShowProtectedNotice();
    void RebuildBookmarkList();
    // When not modified, the current bookmarks become the saved ones.
    void SaveBookmarkState(bool modified);
    const QList<int>& GetBookmarks() const { return m_currentBookmarks; }

    // The document counts as modified after a whole-text rewrite, whatever the component says.
    void SetForcedModified(bool forced) { m_bForcedModified = forced; }
    bool IsForcedModified() const { return m_bForcedModified; }
    bool IsModified() const;

    // Lines and positions (positions are component bytes).
    int LineCount() const { return int(Send(SCI_GETLINECOUNT)); }
    int LineStart(int line) const { return int(Send(SCI_POSITIONFROMLINE, line)); }
    int LineEnd(int line) const { return int(Send(SCI_GETLINEENDPOSITION, line)); }
    int LineOf(int position) const { return int(Send(SCI_LINEFROMPOSITION, position)); }
    int CaretPosition() const { return int(Send(SCI_GETCURRENTPOS)); }
    int CaretLine() const { return LineOf(CaretPosition()); }
    int TextLength() const { return int(Send(SCI_GETLENGTH)); }
    // The line without its line end.
    QString LineText(int line) const;
    QString RangeText(int start, int end) const;
    // Replaces start..end with the text; the position after it.
    int ReplaceRange(int start, int end, const QString& text);
    // The component bytes of the line without its line end.
    QByteArray LineBytes(int line) const;
    // Status panes: the caret position and the typing mode, shown while the frame is the active one.
    QString PositionPaneText() const;
    QString OverwritePaneText() const;
    void ShowStatusPanes(const QWidget* frame) const;
    // The "bLineNumber" setting of the text editors (on unless set off), and its toggle.
    static bool LineNumbersOn();
    static void ToggleLineNumbers();
    // Moves a visible sheet (the find sheet) that covers the selection's start above or below it.
    void KeepSheetAwayFromSelection(QWidget* sheet) const;
    int ModEventMask() const { return int(Send(SCI_GETMODEVENTMASK)); }
    void SetModEventMask(int mask) { Send(SCI_SETMODEVENTMASK, mask); }

signals:
    // Paste, undo and redo keys go to the view, which re-checks what they change; Ctrl+/ comments.
    void editCommand(int id);
    // The first character of typed text, before the component inserts it.
    void charTyped(char c);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateBookmarksChanged();

    QList<int> m_savedBookmarks;
    QList<int> m_currentBookmarks;
    bool m_bBookmarksChanged = false;
    bool m_bForcedModified = false;
    int m_nErrorCompanions = 0;
};

// Masks the component's modification notifications for a scope and restores the mask after it.
class ModEventMaskScope {
public:
    ModEventMaskScope(CZQMTextCtrl* ctrl, int mask) : m_ctrl(ctrl), m_old(ctrl->ModEventMask()) {
        ctrl->SetModEventMask(mask);
    }
    ~ModEventMaskScope() { m_ctrl->SetModEventMask(m_old); }
    ModEventMaskScope(const ModEventMaskScope&) = delete;
    ModEventMaskScope& operator=(const ModEventMaskScope&) = delete;

private:
    CZQMTextCtrl* m_ctrl;
    int m_old;
};

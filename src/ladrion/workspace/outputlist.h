#pragma once
// One message page of the output pane: a list whose lines are the page's messages in the message store.
// The compile page paints each line on its message's colour. A double-click, or "go to source", opens the
// unit at the message's position; F1 opens the help on the message's code.

#include <QListWidget>

#include <functional>

class COutputBar;
struct tagErrorMessage;

// Where a message points: the unit's file and a position by kind.
struct SourcePosition {
    QString path;
    int row = -1;
    int column = -1;
    int element1 = -1;
    int element2 = -1;
    bool localVariables = false; // the line is one of the unit's local variable table
};

class COutputList : public QListWidget {
    Q_OBJECT
public:
    // Commands of the list's context menu.
    static constexpr int kClearCommand = 32975;
    static constexpr int kGoToSourceCommand = 32996;
    static constexpr int kHideCommand = 33035;
    // Extra width beyond the widest line that the list scrolls over.
    static constexpr int kExtentPadding = 6240;

    COutputList(int page, int id, COutputBar* bar, QWidget* parent = nullptr);
    int GetPage() const { return m_nPage; }

    // Puts a line at the index (at the end for the find page) and selects it; the compile page keeps the
    // colour.
    void InsertLine(int index, const QString& text, const QColor& background);
    // Empties the list (not the store).
    void ClearLines();
    int GetHorzExtent() const { return m_nExtent; }

    bool IsCommandEnabled(int command) const;
    void RunCommand(int command);
    // Opens the unit at the selected message's position; with checkCode only messages with an error or
    // warning code. False when nothing was opened.
    bool GoToSource(bool checkCode);
    // Help on the selected message's code (Chinese user interfaces only).
    void ShowHelp();

    // How the unit is opened at a position; the document layer installs it.
    using SourceOpener = std::function<void(const SourcePosition&)>;
    static SourceOpener SetSourceOpener(SourceOpener opener);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool SelectedMessage(tagErrorMessage& record) const;

    int m_nPage;
    COutputBar* m_pBar;
    int m_nWidest = 0;
    int m_nExtent = 0;
};

#pragma once
// The toolbar of every program with windows: tool tips, status descriptions and default button texts from
// the language table, and an edit box whose typed text is handed over before any other click on the bar.

#include <QLineEdit>
#include <QToolBar>
#include <QWidgetAction>

class QAction;

class CMyToolBar : public QToolBar {
    Q_OBJECT
public:
    CMyToolBar(int barId, const QString& title, QWidget* parent = nullptr);

    // The tool tip of a command: the tool-tip part of its prompt in the language table; empty for 0 and -1.
    static QString ToolTipText(int command);
    // The description shown in the status bar: the part of the prompt before its line break.
    static QString DescriptionText(int command);
    // Adds the action of a command (its object name is the id): the translated tip, with " (key)" when it
    // has a shortcut, the description as its status tip, and the tip as its text when it has none. An
    // action without a command id shows its own text, without ampersands, as its tip.
    void AddCommand(QAction* action);

    // A saved layout is applied to the bar only while this is 1 (views with their own bars set 0).
    void SetRestoreState(int restore) { m_nRestore = restore; }
    int GetRestoreState() const { return m_nRestore; }
    // Whether a right click on the bar offers the window's list of bars (true after construction).
    void SetContextMenuAllowed(bool allowed) { m_bContextMenu = allowed; }
    bool IsContextMenuAllowed() const { return m_bContextMenu; }

protected:
    // A click on the bar or one of its buttons first hands the typed text of a focused edit box to its
    // button.
    void mousePressEvent(QMouseEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CommitFocusedEdit();

    int m_nRestore = 1;
    bool m_bContextMenu = true;
};

// The edit control of a toolbar edit box: Enter or Esc hands the text over and keeps the focus; Tab moves on.
class CMyToolBarEditCtrl : public QLineEdit {
    Q_OBJECT
public:
    explicit CMyToolBarEditCtrl(QWidget* parent = nullptr);

signals:
    void committed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// An edit box on a toolbar, by command id.
class CMyToolBarEditBoxButton : public QWidgetAction {
    Q_OBJECT
public:
    CMyToolBarEditBoxButton(int command, int width, QObject* parent = nullptr);
    int GetCommand() const { return m_nCommand; }
    // The text of its edit control; empty while none exists.
    QString GetText() const;
    // Sets the text and puts the caret at its end.
    void SetText(const QString& text);

signals:
    // The person changed the text (not SetText).
    void textUpdated(const QString& text);
    void committed(const QString& text);

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    int m_nCommand;
    int m_nWidth;
    QString m_text;
    bool m_bSetting = false;
};

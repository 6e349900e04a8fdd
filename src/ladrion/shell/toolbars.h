#pragma once
// The main frame's seven toolbars as a table, the toolbar whose tool tips come from the language table,
// the zoom box of toolbar 7 and the edit box other views put on their toolbars.

#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QWidgetAction>

#include <array>
#include <vector>

class QAction;

struct ToolBarSpec {
    int resource;
    int barId; // also the command that shows or hides it
    const char* titleKey;
    std::vector<int> buttons; // command ids; 0 is a separator
    bool visible;
};
// Toolbars 1 to 7 in the order they are created.
const std::array<ToolBarSpec, 7>& MainToolBars();

// The small picture of a command on toolbars and menus; a null icon for a command without one.
QIcon CommandIcon(int command);

class CMyToolBar : public QToolBar {
    Q_OBJECT
public:
    CMyToolBar(int barId, const QString& title, QWidget* parent = nullptr);

    // The tool tip of a command: the tool-tip part of its prompt in the language table; empty for 0 and -1.
    static QString ToolTipText(int command);
    // The description shown in the status bar: the part of the prompt before its line break.
    static QString DescriptionText(int command);
    // Adds the command's action with its translated tip (and " (key)" when it has a shortcut).
    void AddCommand(QAction* action);

    // A saved layout is applied to the bar only while this is 1 (views with their own bars set 0).
    void SetRestoreState(int restore) { m_nRestore = restore; }
    int GetRestoreState() const { return m_nRestore; }

protected:
    // A click on the bar first hands the typed text of a focused edit box to its button.
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nRestore = 1;
};

// The zoom box: "50%" to "200%"; choosing an entry asks the frame to zoom (zoomChosen with the percent).
class CZoomComboButton : public QComboBox {
    Q_OBJECT
public:
    static constexpr std::array<int, 7> kZoomLevels = {50, 75, 100, 125, 150, 175, 200};

    explicit CZoomComboButton(QWidget* parent = nullptr);
    // The percent of an entry; 100 for an index outside the list.
    static int ZoomForIndex(int index);
    // Fills the list anew and selects "100%".
    void FillZoomList();
    // Selects the entry of the percent; any other value leaves the selection as it is (false).
    bool SelectZoom(int percent);
    // True while the zoom box (of any frame) has the keyboard focus.
    static bool HasFocus() { return s_bFocused; }

signals:
    void zoomChosen(int percent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Copy, cut and paste keys are the box's own while it has the focus, not the document's commands.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool IsClipboardKey(const QKeyEvent* event);
    static inline bool s_bFocused = false;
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

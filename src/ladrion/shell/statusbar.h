#pragma once
// The main frame's status bar: the message pane and seven indicator panes (modem link, run state, scan
// time, status value, fault state, overwrite mode, scroll lock). A double-click on an indicator pane asks
// the frame to run the pane's indicator id as a command.

#include <QIcon>
#include <QLabel>
#include <QStatusBar>

#include <array>

class CStatusPane : public QLabel {
    Q_OBJECT
public:
    CStatusPane(int indicator, QWidget* parent);
    int GetIndicator() const { return m_nIndicator; }
    void SetContent(const QString& text, const QIcon& icon);
    const QString& Text() const { return m_text; }

signals:
    void doubleClicked(int indicator);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_nIndicator;
    QString m_text;
};

class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kPaneCount = 8; // pane 0 is the message pane
    static const std::array<int, kPaneCount - 1> kIndicators;

    explicit CMainStatusBar(QWidget* parent = nullptr);

    // Widths of panes 1 to 7 for a client of that width.
    static std::array<int, kPaneCount - 1> PaneWidths(int clientWidth);
    void SetPaneWidths(int clientWidth);

    // Panes 1 to 7.
    CStatusPane* Pane(int index) const;
    void SetPaneText(int index, const QString& text, const QIcon& icon = {});
    QString GetPaneText(int index) const;
    int GetPaneWidth(int index) const;
    void EnablePane(int index, bool enable);

signals:
    void paneCommand(int indicator);

private:
    // A pane is as wide as its share of the bar, or wider when its text needs more, so that a fault's
    // name is read whole.
    void FitPane(size_t index);

    std::array<CStatusPane*, kPaneCount - 1> m_panes{};
    std::array<int, kPaneCount - 1> m_widths{};
};

#pragma once
// Edits that refuse typed characters their value cannot hold; some also refuse a digit that would push the
// value over a limit. Only typed characters are filtered: pasted text and text set by the program pass,
// and the dialogs' checks catch what gets through. Backspace, Ctrl and Delete let every key pass while
// they are held, so the edit's own shortcuts always work.

#include <QLineEdit>

class CKeyFilterEdit : public QLineEdit {
    Q_OBJECT
public:
    struct Rule {
        QString accepted;         // the characters that may be typed
        bool plusAtStart = false; // "+" too, with the caret at the very start and nothing selected
        qint64 highest = -1;      // a digit is refused when the value would exceed it (-1: no check)
    };

    CKeyFilterEdit(Rule rule, QWidget* parent);

    // Whether the typed character goes into the edit as it stands now.
    bool Accepts(QChar c) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Rule m_rule;
    bool m_bPassThrough = false;
};

// The SIM number, idle, reconnect, signal floor and heartbeat period: digits.
class CNumEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CNumEdit(QWidget* parent = nullptr);
};

// The terminal ID: hexadecimal digits.
class CIDEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CIDEdit(QWidget* parent = nullptr);
};

// A centre's phone number: digits, and "+" in front.
class CCenterNumEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CCenterNumEdit(QWidget* parent = nullptr);
};

// A buffer-memory number: below 150.
class CBFMEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CBFMEdit(QWidget* parent = nullptr);
};

// An SMS send count: 0 to 3.
class CSendNumEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CSendNumEdit(QWidget* parent = nullptr);
};

// An SMS trigger value: at most 65535.
class CTriggerUnitEdit : public CKeyFilterEdit {
    Q_OBJECT
public:
    explicit CTriggerUnitEdit(QWidget* parent = nullptr);
};

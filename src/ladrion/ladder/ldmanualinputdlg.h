#pragma once
// The typed instruction input: a one-line pop-up under the ladder cursor in which the user writes an IL
// line, or only the operand when the kind selector names the element, or one operand of an element. While
// the user types, the ladder view shows the completion list and the instruction help; Enter checks the
// line and has the document place it at the cursor. The view creates one for every input.

#include "baslet/widgets/scrolldialog.h"

#include <QPointer>

class CLDView;
class QComboBox;
class QLineEdit;
class QToolButton;

class CLDManualInputDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 200;
    static constexpr int IDC_NOTE = 2125;
    static constexpr int IDC_KIND = 1865;
    static constexpr int IDC_EDIT = 1057;
    // Selector entries without a mnemonic of their own.
    enum : int { kEntryInstruction = 6, kEntryCall = 7, kEntryCount = 8 };

    CLDManualInputDlg(CLDView* view, QWidget* parent = nullptr);
    ~CLDManualInputDlg() override;

    // The element kind (-1 none) and operand index the view opens the input with; chooses the entry.
    void SetElementKind(int kind, int operandIndex);
    // Operand mode: only word number operandIndex of the text stays in the field.
    void SetOperandEditMode(bool on);
    void SetText(const QString& text);
    QString GetText() const;
    // The field takes the focus with the caret behind the current word (or where it was), nothing selected.
    void PlaceCaret();
    void SelectAllIfOperandEdit();
    // A symbol picked in the completion list replaces the word (or member) under the caret.
    void InsertPickedSymbol(const QString& symbol);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Checks the field's line and has the document place it; true when it was placed (the input closes).
    bool ApplyLine();
    // Shows the comment prompt's state; with toggle its setting flips first.
    void UpdateNoteButton(bool toggle);
    // An activation change of the input's window, as the window system reports it.
    void OnActivate(bool active);

    bool IsActive() const { return m_bActive; }
    // Whether the view keeps the input open when a pop-up's activation changes: while it is active, and
    // before the window system ever activated it (a display without a window manager never does).
    bool IsKeptOpen() const { return m_bActive || !m_bEverActive; }
    bool IsOperandMode() const { return m_bOperandMode; }
    int GetSelectorEntry() const;
    int GetOperandIndex() const { return m_nOperandIndex; }
    QLineEdit* GetEdit() const { return m_pEdit; }
    QComboBox* GetKindBox() const { return m_pKind; }
    QToolButton* GetNoteButton() const { return m_pNote; }
    // The selector entry of an element kind and the mnemonic an entry supplies (empty for none).
    static int EntryOfKind(int kind);
    static QString MnemonicOfEntry(int entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void InitKindSelector();
    void OnEditChange();
    void OnCaretMoved();
    void OnKindSelChange();
    void OnEnter();
    void UpdateInstructionInfo();
    void UpdateCompletion(int index, int caret);
    // The view closes this input and opens the CALL panel on the line (empty: a new CALL).
    void OpenCallDialog(const QString& text = {});
    int CaretPosition() const;

    QPointer<CLDView> m_pView;
    QToolButton* m_pNote;
    QComboBox* m_pKind;
    QLineEdit* m_pEdit;
    QString m_strPrefix;
    QString m_strSuffix;
    bool m_bActive = false;
    bool m_bEverActive = false;
    bool m_bOperandMode = false;
    int m_nElementKind = -1;
    int m_nEntry = 0;
    bool m_bApplying = false;
    int m_nOperandIndex = 0;
    int m_nCaret = -1;
    int m_nPopupIndex = 0;
    bool m_bBusy = false;
    bool m_bInitialised = false;
};

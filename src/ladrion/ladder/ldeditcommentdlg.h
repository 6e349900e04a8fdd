#pragma once
// The operand comment dialog: the comments of one instruction's operands, one after the other. Each
// comment is written where it lives: a local variable's in the unit's local table (or variable set), a
// user variable's in its variable file, an element address's in the global variable table.

#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QStringList>

class CLDDoc;
class QComboBox;
class QPlainTextEdit;

class CLDEditCommentDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 614;
    static constexpr int IDC_OPERAND = 1633;
    static constexpr int IDC_COMMENT = 2138;
    static constexpr int kMaxComment = 127;

    // operands and pairs: the check result's operand lists; kinds: its operand kinds (1: not commentable);
    // start: the operand shown first.
    CLDEditCommentDlg(CLDDoc* document, const QStringList& operands, const QStringList& pairs,
                      const QList<quint16>& kinds, int start, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Writes the comment of the selected entry and moves to the next one; after the last one the dialog
    // closes. False when the write failed (the entry stays).
    bool Modify();
    void OnOK() override;
    void OnCancel() override;

    QComboBox* GetOperandBox() const { return m_pOperand; }
    QPlainTextEdit* GetCommentEdit() const { return m_pComment; }
    // The entries as the list shows them.
    QStringList GetEntries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void LoadComment();
    // The selected entry up to its first "(".
    QString SelectedName() const;
    bool WriteLocal(const QString& name, const QString& comment);
    bool WriteGlobal(const QString& name, const QString& comment);
    void StoreGlobalTable();
    bool HasVarSet() const;

    CLDDoc* m_pDoc;
    QStringList m_operands;
    QStringList m_pairs;
    QList<quint16> m_kinds;
    int m_nStart;
    int m_nStartEntry = 0;
    bool m_bGlobalChanged = false;
    QComboBox* m_pOperand;
    QPlainTextEdit* m_pComment;
};

/*
 * Lets the user comment the operands of one instruction in turn. FillList turns the operands into
 * distinct entries, where a leading "#" marks a local variable, and that sign decides in both
 * LoadComment and Modify which store is used. Changing the selected entry loads its comment, so
 * Modify moves on just by selecting the next one. Local comments mark the ladder document as
 * modified at once, while a change to the global side is only flagged and passed to
 * StoreGlobalTable when the dialog closes through OnCancel.
 */
#include "ladrion/ladder/ldeditcommentdlg.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Only builds the controls and connections; the entries are filled in OnInitDialog.
CLDEditCommentDlg::CLDEditCommentDlg(CLDDoc* document, const QStringList& operands, const QStringList& pairs,
                                     const QList<quint16>& kinds, int start, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pDoc(document), m_operands(operands), m_pairs(pairs), m_kinds(kinds),
      m_nStart(start) {
    QWidget* client = GetClient();
    m_pOperand = WithControlId(new QComboBox(client), IDC_OPERAND);
    m_pComment = WithControlId(new QPlainTextEdit(client), IDC_COMMENT);
    m_pComment->setTabChangesFocus(true);
    // The filter lets Enter write the comment instead of adding a line, and stops typing at the
    // limit.
    m_pComment->installEventFilter(this);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pOperand);
    layout->addWidget(m_pComment, 1);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(360, 180);
    connect(m_pOperand, &QComboBox::currentIndexChanged, this, [this] { LoadComment(); });
    // The comment stays within its limit however it is typed or pasted.
    connect(m_pComment, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_pComment->toPlainText();
        if (text.size() > kMaxComment) {
            // setPlainText would emit textChanged again from inside its own handler, so the
            // signals are held back while the text is cut.
            const QSignalBlocker blocker(m_pComment);
            m_pComment->setPlainText(text.left(kMaxComment));
            m_pComment->moveCursor(QTextCursor::End);
        }
    });
}

// Tells which store holds the local comments: the variable set if the unit has one, otherwise the
// local table.
bool CLDEditCommentDlg::HasVarSet() const {
    const CLVTList* locals = m_pDoc ? m_pDoc->GetLVTList() : nullptr;
    return locals && locals->HasVarSet();
}

bool CLDEditCommentDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("210995"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("211006"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("174"));
    FillList();
    if (m_pOperand->count() == 0) {
        platform::MessageBoxByKey(QStringLiteral("210692"), platform::MB_OK | platform::MB_ICONINFORMATION);
        return false;
    }
    {
        // The start entry is selected silently and loaded by hand below, because selecting an
        // index that is already current emits no signal.
        const QSignalBlocker blocker(m_pOperand);
        m_pOperand->setCurrentIndex(m_nStartEntry);
    }
    LoadComment();
    return true;
}

// Adds an entry for each distinct operand that can carry a comment. Symbol names are resolved to
// addresses first, so that an operand given once by name and once by address appears once.
void CLDEditCommentDlg::FillList() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CGVTList* symbols = hub ? hub->GetGVTList() : nullptr;
    CLVTList* locals = m_pDoc ? m_pDoc->GetLVTList() : nullptr;
    QStringList entries;
    for (int i = 0; i < m_operands.size(); ++i) {
        QString operand = m_operands[i];
        const QString pair = m_pairs.value(i);
        if (m_kinds.value(i) == 1 || operand == u"??" || operand == u"-")
            continue;
        QString entry;
        if (pair.startsWith(u'#')) {
            entry = pair;
            operand = pair;
        } else {
            QString address = operand;
            if (QString found; symbols && symbols->FindAddressByName(operand, found))
                address = found;
            QString reg;
            CheckAndFormatElemAddr(address, &reg);
            entry = address;
            // Addresses in these two areas are commented through the local variable behind them;
            // one without a local name has no entry.
            if (reg == u"LM" || reg == u"V") {
                QString name;
                if (!locals || !locals->FindNameByAddress(address, name))
                    continue;
                entry = u'#' + name;
            }
        }
        // entries and the combo box grow together, so an index in one is valid in the other. For
        // the operands A, B, A with start 2, the third is a duplicate and the start entry becomes
        // 0.
        const int existing = int(entries.indexOf(entry));
        if (i == m_nStart)
            m_nStartEntry = existing >= 0 ? existing : int(entries.size());
        if (existing >= 0)
            continue;
        entries.append(entry);
        const QString shown = !pair.isEmpty() && pair != entry ? entry + u'(' + pair + u')' : entry;
        m_pOperand->addItem(shown);
    }
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
    // order.
    m_nStartEntry = std::clamp(m_nStartEntry, 0, std::max(int(m_pOperand->count()) - 1, 0));
}

QStringList CLDEditCommentDlg::GetEntries() const {
    QStringList entries;
    for (int i = 0; i < m_pOperand->count(); ++i)
        entries << m_pOperand->itemText(i);
    return entries;
}

// Undoes the display form of FillList: "A(B)" gives back "A", the key under which the comment is
// stored.
QString CLDEditCommentDlg::SelectedName() const {
    return m_pOperand->currentText().section(u'(', 0, 0);
}

void CLDEditCommentDlg::LoadComment() {
    const QString name = SelectedName();
    QString comment;
    if (name.startsWith(u'#')) {
        CLVTList* locals = m_pDoc ? m_pDoc->GetLVTList() : nullptr;
        if (HasVarSet()) {
            // The last argument chooses the direction: 0 reads into comment here, 1 writes in
            // WriteLocal.
            if (CCustomVarData* vars = locals->GetVarData())
                vars->GetOrSetVarComment(name.mid(1), comment, nullptr, 0);
        } else if (locals) {
            locals->GetCommFromName(name.mid(1), comment);
        }
    } else if (const CDataManageCenter* hub = theApp.GetDataCenter()) {
        comment = hub->GetVarOrElemComment(name);
    }
    m_pComment->setPlainText(comment.left(kMaxComment));
    m_pComment->moveCursor(QTextCursor::End);
    m_pComment->setFocus();
}

// Takes the name without its "#". The local table stores comments by address, so without a
// variable set the name is resolved first; a failed step leaves the document unmarked.
bool CLDEditCommentDlg::WriteLocal(const QString& name, const QString& comment) {
    CLVTList* locals = m_pDoc ? m_pDoc->GetLVTList() : nullptr;
    if (!locals)
        return false;
    QString text = comment;
    if (HasVarSet()) {
        CCustomVarData* vars = locals->GetVarData();
        if (!vars || !vars->GetOrSetVarComment(name, text, nullptr, 1))
            return false;
    } else {
        QString address;
        if (!locals->FindAddressByName(name, address) || !locals->SetCommByAddr(address, comment))
            return false;
    }
    m_pDoc->RefreshLVTView();
    m_pDoc->SetModifiedFlag(true);
    m_pDoc->UpdateTitle();
    return true;
}

// Tries the user variables first; a name not accepted there must be an element address to go into
// the global table.
bool CLDEditCommentDlg::WriteGlobal(const QString& name, const QString& comment) {
    if (!SetUserVarComment(name, comment)) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        CGVTList* symbols = hub ? hub->GetGVTList() : nullptr;
        if (!symbols || g_IsElemAddress(name, 0) == 0 || !symbols->SetCommByAddr(name, comment))
            return false;
    }
    m_bGlobalChanged = true;
    return true;
}

bool CLDEditCommentDlg::Modify() {
    const QString name = SelectedName();
    const QString comment = m_pComment->toPlainText();
    const bool written =
        name.startsWith(u'#') ? WriteLocal(name.mid(1), comment) : WriteGlobal(name, comment);
    if (!written)
        return false;
    if (m_pDoc)
        m_pDoc->RebuildView();
    // Selecting the next entry also loads its comment through the connected signal. After the last
    // one, OnCancel closes the dialog and stores the global table if needed.
    const int next = m_pOperand->currentIndex() + 1;
    if (next < m_pOperand->count())
        m_pOperand->setCurrentIndex(next);
    else
        OnCancel();
    return true;
}

// If the global table is open in an editor, that document is only marked modified and saving stays
// with the user; otherwise the table is written to its file at once.
void CLDEditCommentDlg::StoreGlobalTable() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType != FILE_TYPE_GVT || entry.bRemoved)
            continue;
        if (CMDIDocBase* open = FindOpenDocument(entry.dwFileId)) {
            open->SetModifiedFlag(true);
            open->UpdateTitle();
            return;
        }
        break;
    }
    hub->SaveGVTTable(hub->GetGVTFileName());
}

// OK writes and moves on like Enter; it closes the dialog only after the last entry.
void CLDEditCommentDlg::OnOK() {
    Modify();
}

void CLDEditCommentDlg::OnCancel() {
    if (m_bGlobalChanged) {
        // Comments already written are kept on cancel.
        m_bGlobalChanged = false;
        StoreGlobalTable();
    }
    CScrollDialog::OnCancel();
}

bool CLDEditCommentDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pComment && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            Modify();
            return true;
        }
        // At the limit a printable key is swallowed unless it replaces a selection. Otherwise the
        // trimming in textChanged would cut the last character and throw the cursor to the end.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
            !m_pComment->textCursor().hasSelection() && m_pComment->toPlainText().size() >= kMaxComment)
            return true;
    }
    return CScrollDialog::eventFilter(watched, event);
}

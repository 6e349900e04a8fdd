/*
 * Edits the properties of one program unit on a copy of its entry. The constructor fills the
 * controls from the entry, OnBrowse exchanges the interrupt number through a list dialog, and
 * accept checks the name before it takes the texts into the members that the getters return.
 * Function blocks and functions show their name without the three-character prefix, and accept
 * puts it back before the checks.
 */
#include "ladrion/workspace/filepropdlg.h"

#include "ladrion/workspace/intlistdlg.h"
#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/shell/tamberlinapp.h"

#include "platform/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace unitdlg;

namespace {

// Author and description hold at most these many characters.
constexpr int kAuthorLength = 20;
constexpr int kDescriptionLength = 128;

// The two kinds whose names carry a prefix, "FB_" or "FC_".
bool IsFunction(std::uint32_t category) {
    return category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC;
}

} // namespace

CFilePropDlg::CFilePropDlg(const tagFileProp& entry, bool editable, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_bInterrupt(entry.dwCategory == FILE_CATEGORY_INTERRUPT),
      m_bEditable(editable), m_strName(entry.strName), m_strAuthor(entry.strAuthor),
      m_strDescription(entry.strDescription), m_nNumber(entry.nNumber) {
    setObjectName(u"261"_qs);
    setWindowTitle(entry.strName);
    auto* layout = new QVBoxLayout(this);
    auto* group = WithControlId(new QGroupBox(this), 1269);
    layout->addWidget(group);
    auto* grid = new QGridLayout(group);
    // The row number is read once before anything is added, because adding the label changes what
    // rowCount() returns; label and control thus share a row.
    const auto addRow = [&](int labelId, const char* key, QWidget* control) {
        const int row = grid->rowCount();
        grid->addWidget(WithControlId(new QLabel(Text(key), group), labelId), row, 0);
        control->setParent(group);
        grid->addWidget(control, row, 1);
    };

    // The prefix is cut only when it fits the kind: a function block "FB_Motor" shows "Motor", but
    // a function of that name is shown whole.
    QString shown = entry.strName;
    if ((entry.dwCategory == FILE_CATEGORY_FB && shown.startsWith(u"FB_"_qs)) ||
        (entry.dwCategory == FILE_CATEGORY_FC && shown.startsWith(u"FC_"_qs)))
        shown = shown.mid(3);
    m_pName = WithControlId(new QLineEdit(shown), 1052);
    m_pName->setMaxLength(kMaxNameLength);
    // The name of the main program cannot be edited.
    m_pName->setEnabled(entry.dwCategory != FILE_CATEGORY_MAIN);
    addRow(2388, "497", m_pName);
    m_pAuthor = WithControlId(new QLineEdit(entry.strAuthor), 1056);
    m_pAuthor->setMaxLength(kAuthorLength);
    addRow(2389, "498", m_pAuthor);
    if (m_bInterrupt) {
        auto* event = new QWidget;
        auto* eventRow = new QHBoxLayout(event);
        eventRow->setContentsMargins(0, 0, 0, 0);
        m_pInterrupt =
            WithControlId(new QLineEdit(InterruptText(theApp.GetHardwareDobrin(), m_nNumber), event), 1058);
        m_pInterrupt->setReadOnly(true);
        auto* browse = WithControlId(new QPushButton(u"..."_qs, event), 1054);
        eventRow->addWidget(m_pInterrupt);
        eventRow->addWidget(browse);
        connect(browse, &QPushButton::clicked, this, &CFilePropDlg::OnBrowse);
        addRow(1247, "499", event);
    }
    m_pDescription = WithControlId(new QLineEdit(entry.strDescription), 1218);
    m_pDescription->setMaxLength(kDescriptionLength);
    addRow(1268, "500", m_pDescription);

    QPushButton* ok = nullptr;
    AddOkCancel(this, this, &ok);
    // A read-only entry can be viewed and cancelled only; accept refuses it as well, should it be
    // called another way.
    ok->setEnabled(editable);
}

void CFilePropDlg::OnBrowse() {
    CIntListDlg list(m_entry.strName, theApp.GetHardwareDobrin(), this);
    list.SetCurrentNumber(m_nNumber);
    if (list.exec() != QDialog::Accepted)
        return;
    // The number changes as soon as the list is accepted, before this dialog's OK, so a caller may
    // use GetNumber only after an accepted dialog.
    m_nNumber = list.GetCurrentNumber();
    m_pInterrupt->setText(InterruptText(theApp.GetHardwareDobrin(), m_nNumber));
}

void CFilePropDlg::accept() {
    if (!m_bEditable)
        return;
    QString name = m_pName->text().trimmed();
    QString refusal;
    // Emptiness is tested before the prefix is added, since "FB_" alone would no longer count as
    // empty.
    if (name.isEmpty()) {
        refusal = u"210440"_qs;
    } else {
        if (IsFunction(m_entry.dwCategory))
            name = (m_entry.dwCategory == FILE_CATEGORY_FB ? u"FB_"_qs : u"FC_"_qs) + name;
        refusal = CheckUnitName(name, m_entry.dwCategory);
        // Asked only for a well-formed name, so an earlier refusal is not replaced by this one.
        if (refusal.isEmpty() && IsUnitNameTaken(name, m_entry.dwFileId))
            refusal = u"210442"_qs;
    }
    if (!refusal.isEmpty()) {
        ShowNameRefusal(refusal);
        m_pName->setFocus();
        return;
    }
    // The members change only after all checks have passed; a refused name leaves them as they
    // were and the dialog open.
    m_strName = name;
    // The edit again shows the name without the prefix: "FB_Motor" is kept, "Motor" is displayed.
    m_pName->setText(IsFunction(m_entry.dwCategory) ? name.mid(3) : name);
    m_strAuthor = m_pAuthor->text();
    m_strDescription = m_pDescription->text();
    QDialog::accept();
}

/*
 * Asks for the address or name of a chart element and its comment, and closes with OK only when
 * there is something acceptable to apply. The constructor builds the controls, and OnInitDialog
 * sets ranges, texts and a first free address. While the user edits, the address field calls back
 * into ShowGlobalComment, so for step kinds the comment follows the address. OnOK reads the
 * fields, normalises the address, and validates it if it is new or changed. The caller fetches the
 * results through GetSoftAddr and GetComment afterwards.
 */
#include "ladrion/editors/sfcinputdlg.h"

#include "ladrion/editors/sfceditctrl.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/widgets/dialogcontrols.h"
#include "compiler/sfcstring/sfcstringhelper.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

CSFCInputDlg::CSFCInputDlg(CSFCData* chart, int kind, int mode, const QString& address,
                           const QString& comment, QWidget* parent)
    : CScrollDialog(IDD, parent), m_strGivenAddress(address), m_strGivenComment(comment), m_pChart(chart),
      m_nKind(kind), m_nMode(mode), m_bShowSymbol(g_SettingInt(QStringLiteral("bShowSymbol"), 0)) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The list may be null; the methods that look something up in it test for that and then work
    // with the text as typed.
    m_pGVTList = hub ? hub->GetGVTList() : nullptr;
    QWidget* client = GetClient();
    auto* group = new QGroupBox(client);
    auto* addressLabel = WithControlId(new QLabel(group), IDC_ADDRESS_LABEL);
    m_pAddress = WithControlId(new CSFCEditCtrl(kind, group), IDC_ADDRESS);
    m_pSpin = WithControlId(new QSpinBox(group), IDC_SPIN);
    // The spin steps the number; the field turns it into a step address.
    m_pSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // As wide as it is high, the spin leaves room for little more than its arrows; the number is
    // read in the address field.
    m_pSpin->setFixedWidth(m_pSpin->sizeHint().height());
    auto* commentLabel = WithControlId(new QLabel(group), IDC_COMMENT_LABEL);
    m_pComment = WithControlId(new QPlainTextEdit(group), IDC_COMMENT);
    LimitPlainTextLength(m_pComment, kMaxComment);
    auto* grid = new QGridLayout(group);
    grid->addWidget(addressLabel, 0, 0, 1, 2);
    grid->addWidget(m_pAddress, 1, 0);
    grid->addWidget(m_pSpin, 1, 1);
    grid->addWidget(commentLabel, 2, 0, 1, 2);
    grid->addWidget(m_pComment, 3, 0, 1, 2);
    // Must come before the tab order below, which looks up the OK and Cancel buttons by their ids.
    QHBoxLayout* buttons = MakeOkCancelRow(this, GetClient());
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addLayout(buttons);
    client->resize(QSize(300, 220));
    setTabOrder(m_pAddress, m_pSpin);
    setTabOrder(m_pSpin, m_pComment);
    setTabOrder(m_pComment, GetDlgItem(IDOK));
    setTabOrder(GetDlgItem(IDOK), GetDlgItem(IDCANCEL));
    connect(m_pSpin, &QSpinBox::valueChanged, this,
            [this](int value) { m_pAddress->setText(QString::number(value)); });
    connect(m_pAddress, &QLineEdit::editingFinished, this, [this] { UpdateData(true); });
}

// These kinds define a step, so their address must be unused and in range, and they have a comment
// to edit.
bool CSFCInputDlg::IsStepKind() const {
    return m_nKind == CSFCElemBase::SFC_INIT_STEP || m_nKind == CSFCElemBase::SFC_STEP;
}

// Jumps and resets count too: they name a step by its address without defining one.
bool CSFCInputDlg::HasStepAddress() const {
    return IsStepKind() || m_nKind == CSFCElemBase::SFC_JUMP || m_nKind == CSFCElemBase::SFC_RESET;
}

bool CSFCInputDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // Must precede the first setText on the address field, or the field has no dialog to ask for
    // the comment of its address.
    m_pAddress->SetOwner(this);
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (m_nKind == CSFCElemBase::SFC_LAD) {
        m_pSpin->setEnabled(false);
    } else {
        // The field is written once below; the spin's own write of its first position would leave it
        // unchanged and so without the comment of its address.
        const QSignalBlocker quiet(m_pSpin);
        quint32 lowest = 0;
        quint32 highest = 0;
        CSFCStringHelper::GetSFCRange(lowest, highest, hardware);
        // The two step kinds share one number range, split here: initial steps run from the lowest
        // number up to this one, ordinary steps from the next one to the highest. Jumps and resets
        // may name either, so they get the whole range.
        const int last = CSFCStringHelper::kLastInitialStep;
        if (m_nKind == CSFCElemBase::SFC_INIT_STEP)
            m_pSpin->setRange(int(lowest), last);
        else if (m_nKind == CSFCElemBase::SFC_STEP)
            m_pSpin->setRange(last + 1, int(highest));
        else if (HasStepAddress())
            m_pSpin->setRange(int(lowest), int(highest));
        QString given = m_strGivenAddress;
        CSFCElemBase::TranStepString(given, true);
        // Only the number is left for the spin, S12 giving 12. Text that is no number gives 0, and
        // setValue moves a value outside the range to its nearest end.
        while (given.startsWith(u'S', Qt::CaseInsensitive))
            given.remove(0, 1);
        m_pSpin->setValue(given.toInt());
    }
    if (!IsStepKind())
        m_pComment->setEnabled(false);
    // For step kinds this is replaced when the address is written below, since that change makes
    // the field call ShowGlobalComment. For the other kinds the given comment stays.
    m_pComment->setPlainText(m_strGivenComment.left(kMaxComment));
    QString address = m_strGivenAddress;
    if (address.isEmpty() && IsStepKind()) {
        // A chart that is null ends in the same refusal as one with no free number left.
        const long free = m_pChart ? m_pChart->GetFirstUnuseID(m_nKind, m_pGVTList) : -1;
        if (free < 0) {
            platform::MessageBoxByKey(QStringLiteral("210283"), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        address = QStringLiteral("S%1").arg(free);
    } else if (address.isEmpty() && m_nKind == CSFCElemBase::SFC_JUMP) {
        address = QStringLiteral("S0");
    }
    m_pAddress->setMaxLength(kMaxAddress);
    m_pAddress->setText(address);
    // Read back from the field, not copied from the local, because the field may have rewritten
    // the text, 12 becoming S12.
    m_strAddress = m_pAddress->text();
    setWindowTitle(m_nMode == ModeNew ? Text("210285") : m_nMode == ModeEdit ? Text("210284") : QString());
    qobject_cast<QLabel*>(GetDlgItem(IDC_ADDRESS_LABEL))->setText(Text("424"));
    qobject_cast<QLabel*>(GetDlgItem(IDC_COMMENT_LABEL))->setText(Text("425"));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    m_pAddress->setFocus();
    m_pAddress->selectAll();
    return true;
}

bool CSFCInputDlg::DoDataExchange(bool saveAndValidate) {
    if (saveAndValidate) {
        m_strAddress = m_pAddress->text();
        m_strComment = m_pComment->toPlainText();
    } else {
        m_pAddress->setText(m_strAddress);
        m_pComment->setPlainText(m_strComment);
    }
    return true;
}

// Called on each change of a step's address text, so it replaces whatever the comment field held,
// typed text included.
void CSFCInputDlg::ShowGlobalComment(const QString& address) {
    QString comment;
    if (!m_pGVTList || !m_pGVTList->GetCommFromAddr(address, comment))
        comment.clear();
    // An address without an entry empties the field, so the comment of the previous address does
    // not linger.
    m_pComment->setPlainText(comment);
}

QString CSFCInputDlg::CommonForm(const QString& text) const {
    QString found;
    if (!m_pGVTList)
        return text;
    // Names are turned into addresses when symbols are shown, addresses into names when they are
    // not. Text without an entry passes unchanged. If Start names S3, both texts come out as S3 in
    // the first case and as Start in the second, so they compare equal.
    const bool hit = m_bShowSymbol ? m_pGVTList->FindAddressByName(text, found) != 0
                                   : m_pGVTList->FindNameByAddress(text, found) != 0;
    return hit ? found : text;
}

bool CSFCInputDlg::AddressChanged() const {
    // Typing a step's address in place of its symbol, or the other way round, is no change. LAD
    // names have no second form and are compared directly, without regard to case.
    if (HasStepAddress())
        return CommonForm(m_strAddress).compare(CommonForm(m_strGivenAddress), Qt::CaseInsensitive) != 0;
    return m_strAddress.compare(m_strGivenAddress, Qt::CaseInsensitive) != 0;
}

// Called from OnOK once m_strAddress holds the normalised text. The order of the checks decides
// which reason the user sees when several apply.
QString CSFCInputDlg::ValidateAddress() {
    switch (m_nKind) {
    case CSFCElemBase::SFC_INIT_STEP:
    case CSFCElemBase::SFC_STEP: {
        QString address;
        if (!CSFCStringHelper::Get_S_String(address, m_strAddress, m_pGVTList))
            return QStringLiteral("210237");
        if (m_bShowSymbol && m_pGVTList) {
            QString symbol;
            // Changes the member on purpose: from here on the duplicate check and GetSoftAddr work
            // with the symbol, even if the address was typed.
            if (m_pGVTList->FindNameByAddress(address, symbol))
                m_strAddress = symbol;
        }
        if (m_pChart && m_pChart->GetFirstBlockbyName(m_strAddress))
            return QStringLiteral("210238");
        // Uses the local address, since m_strAddress may hold a symbol by now.
        if (!CSFCStringHelper::CheckIDInRange(CSFCStringHelper::GetSFCStepNumber(address), m_nKind,
                                              theApp.GetHardwareDobrin()))
            return QStringLiteral("210236");
        return {};
    }
    case CSFCElemBase::SFC_LAD: {
        const QString refusal = CSFCStringHelper::IsLADString(m_strAddress, m_pGVTList);
        // The chart is searched only for a name that passed the first check, so a malformed name
        // is reported as such.
        if (refusal.isEmpty() && m_pChart && m_pChart->GetFirstBlockbyName(m_strAddress))
            return QStringLiteral("210238");
        return refusal;
    }
    case CSFCElemBase::SFC_JUMP:
    // A jump or reset only refers to a step, so its text must resolve to a step address, but its
    // use in the chart is no reason to refuse it.
    case CSFCElemBase::SFC_RESET: {
        QString address;
        return CSFCStringHelper::Get_S_String(address, m_strAddress, m_pGVTList) ? QString()
                                                                                 : QStringLiteral("210237");
    }
    default:
        return {};
    }
}

void CSFCInputDlg::OnOK() {
    UpdateData(true);
    // Leading zeros go: S007 is S7.
    if (HasStepAddress() && CSFCElemBase::IsStepString(m_strAddress))
        m_strAddress = QStringLiteral("S%1").arg(m_strAddress.mid(1).toLongLong());
    // An edited element with an unchanged address skips validation: the chart already holds that
    // address for the element itself, so the duplicate check would refuse it. Leading zeros must
    // be gone by now, or S007 would count as a change from S7.
    if (m_nMode == ModeNew || AddressChanged()) {
        const QString refusal = ValidateAddress();
        if (!refusal.isEmpty()) {
            platform::MessageBoxByKey(refusal, platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        done(IDOK);
        return;
    }
    // With the address unchanged the comment alone decides. If that is unchanged too, the dialog
    // ends as cancelled and the caller has nothing to apply.
    done(m_strComment != m_strGivenComment ? IDOK : IDCANCEL);
}

void CSFCInputDlg::GetSoftAddr(QString& out) const {
    if (m_strAddress.isEmpty())
        return;
    out = m_strAddress;
    CSFCElemBase::TranStepString(out, !m_bShowSymbol);
}

void CSFCInputDlg::GetComment(QString& out) const {
    if (!m_strComment.isEmpty())
        out = m_strComment;
}

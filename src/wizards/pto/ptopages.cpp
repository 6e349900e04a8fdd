/*
 * Provides two wizard pages: one for the output port, speeds and ramp times, the other for the
 * place of the register table. Both load from the shared record when shown and write back in
 * Collect, which returns false after telling the user why a value is refused. The table page
 * depends on the outline made before it, because the number of steps decides how many registers
 * are needed.
 */
#include "wizards/pto/ptopages.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagelayout.h"
#include "wizards/pto/ptoguide.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so the id must belong to a line edit.
QLineEdit* Edit(const CScrollDialog* page, int id) {
    return static_cast<QLineEdit*>(page->GetDlgItem(id));
}

} // namespace

CInputSpeedTimePage::CInputSpeedTimePage(quint32 spinMax, QWidget* parent) : CPageBase(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    QStringList ports;
    for (int y = 0; y < 8; ++y)
        ports.append(u'Y' + QString::number(y));
    auto* port = wizard::AddComboRow(frame.rows, 17086, 0, IDC_PORT, {});
    port->addItems(ports);
    wizard::AddNumberRow(frame.rows, 17087, 0, IDC_MAX, 17037, 1, qint32(spinMax), u"Hz"_qs);
    // The minimum speed and both times stay within 16 bits, since BuildProgram gives each of them
    // a single register.
    wizard::AddNumberRow(frame.rows, 17088, 0, IDC_MIN, 17027, 1, 65535, u"Hz"_qs);
    wizard::AddNumberRow(frame.rows, 17089, 0, IDC_ACCEL, 17036, 50, 30000, u"ms"_qs);
    wizard::AddNumberRow(frame.rows, 17090, 0, IDC_DECEL, 17024, 50, 30000, u"ms"_qs);
}

bool CInputSpeedTimePage::OnInitDialog() {
    wizard::SetTexts(GetClient(), {17085, 17086, 17087, 17088, 17089, 17090},
                     {u"326"_qs, u"327"_qs, u"328"_qs, u"329"_qs, u"330"_qs, u"331"_qs});
    return CPageBase::OnInitDialog();
}

// Runs on hiding as well as showing, so typed values survive only if Collect has put them in the
// record first.
void CInputSpeedTimePage::OnShowWindow(bool) {
    if (const auto* data = Record<tagPTOGuideData>()) {
        m_strPort = data->strPort;
        m_nMax = data->nMaxSpeed;
        m_nMin = data->nMinSpeed;
        m_nAccel = data->nAccelTime;
        m_nDecel = data->nDecelTime;
    }
    UpdateData(false);
}

bool CInputSpeedTimePage::DoDataExchange(bool saveAndValidate) {
    auto* port = static_cast<QComboBox*>(GetDlgItem(IDC_PORT));
    if (saveAndValidate)
        m_strPort = port->currentText();
    else
        port->setCurrentIndex(qMax(0, port->findText(m_strPort)));
    CDataExchange dx(saveAndValidate);
    dx.Number(Edit(this, IDC_MAX), m_nMax, 1u, 200000u)
        .Number(Edit(this, IDC_MIN), m_nMin, 1u, 65535u)
        .Number(Edit(this, IDC_ACCEL), m_nAccel, 50u, 30000u)
        .Number(Edit(this, IDC_DECEL), m_nDecel, 50u, 30000u);
    return dx.Ok();
}

// Works on the members, so the fields must have been read by DoDataExchange before.
bool CInputSpeedTimePage::Collect(tagGuideNames* record) {
    // The ranges alone allow a minimum of 500 with a maximum of 500. Equal speeds are refused too,
    // because the ramp formulas of the outline editor divide by their difference.
    if (m_nMin >= m_nMax) {
        wizard::Refuse(GetDlgItem(IDC_MAX), u"211185"_qs);
        return false;
    }
    // The record must really be a tagPTOGuideData, as the cast does not check. A null record
    // stores nothing and still counts as accepted.
    if (auto* data = static_cast<tagPTOGuideData*>(record)) {
        data->strPort = m_strPort;
        data->nMaxSpeed = m_nMax;
        data->nMinSpeed = m_nMin;
        data->nAccelTime = m_nAccel;
        data->nDecelTime = m_nDecel;
    }
    return true;
}

CAssignElemAddrPage::CAssignElemAddrPage(qint32 dFirst, qint32 dLast, QWidget* parent)
    : CPageBase(IDD, parent), m_nDFirst(dFirst), m_nDLast(dLast) {
    QWidget* client = GetClient();
    auto* group = WithControlId(new QGroupBox(client), 17085);
    auto* rows = new QVBoxLayout(group);
    auto* count = WithControlId(new QLabel(group), IDC_COUNT);
    count->setWordWrap(true);
    auto* start = WithControlId(new QLineEdit(group), IDC_START);
    auto* end = WithControlId(new QLabel(group), IDC_END);
    auto* reset = WithControlId(new QPushButton(group), IDC_DEFAULT);
    rows->addWidget(count);
    rows->addWidget(start);
    rows->addWidget(end);
    rows->addWidget(reset, 0, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(group);
    layout->addStretch(1);
    connect(reset, &QPushButton::clicked, this, [this] { ShowTable(tagPTOGuideData::kDefaultTableStart); });
    // Keeps the end register in step with typing: D3000 with two steps shows 3012. While the text
    // is not a valid register, the last end stays on display.
    connect(start, &QLineEdit::textChanged, this, [this](const QString& text) {
        const qint64 first = ParseStart(text);
        if (first >= 0)
            static_cast<QLabel*>(GetDlgItem(IDC_END))
                ->setText(wizard::Text(u"211176"_qs, first + Count() - 1));
    });
}

bool CAssignElemAddrPage::OnInitDialog() {
    wizard::SetTexts(GetClient(), {17085, IDC_DEFAULT}, {u"332"_qs, u"210945"_qs});
    return CPageBase::OnInitDialog();
}

// Without a record the answer is 5, the size of a table with no steps.
qint32 CAssignElemAddrPage::Count() const {
    const auto* data = Record<tagPTOGuideData>();
    return data ? data->TableCount() : 5;
}

// Accepts a capital D and one to ten digits, with blanks around them ignored, and returns -1 for
// anything else. Ten digits always fit in 64 bits, so the conversion cannot overflow; the upper
// limit is tested in Collect.
qint64 CAssignElemAddrPage::ParseStart(const QString& text) {
    static const QRegularExpression kStart(QStringLiteral("^D([0-9]{1,10})$"));
    const QRegularExpressionMatch match = kStart.match(text.trimmed());
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void CAssignElemAddrPage::ShowTable(qint64 start) {
    static_cast<QLabel*>(GetDlgItem(IDC_COUNT))->setText(wizard::Text(u"211175"_qs, Count()));
    Edit(this, IDC_START)->setText(u'D' + QString::number(start));
    // Needed although the text handler also sets this label: an unchanged start such as D3000
    // sends no signal, yet the count may differ after the outline was edited.
    static_cast<QLabel*>(GetDlgItem(IDC_END))->setText(wizard::Text(u"211176"_qs, start + Count() - 1));
}

// The count is worked out anew at each showing, and the start returns to the one in the record.
void CAssignElemAddrPage::OnShowWindow(bool show) {
    const auto* data = Record<tagPTOGuideData>();
    if (show && data)
        ShowTable(data->nTableStart);
}

// Reads the start directly from the field, not from a member. If the last register were 7999, a
// table of 13 could start at 7987 at the latest, as 7987 + 13 - 1 = 7999.
bool CAssignElemAddrPage::Collect(tagGuideNames* record) {
    const qint32 count = Count();
    const qint64 start = ParseStart(Edit(this, IDC_START)->text());
    // The table may end on the last register.
    if (start < 0 || start + count - 1 > m_nDLast) {
        wizard::Refuse(GetDlgItem(IDC_START), u"211177"_qs, m_nDFirst, m_nDLast - count + 1);
        return false;
    }
    if (auto* data = static_cast<tagPTOGuideData*>(record)) {
        // The narrowing is sound because the end was just found to be no higher than m_nDLast,
        // itself a 32-bit value.
        data->nTableStart = qint32(start);
        data->nTableEnd = qint32(start + count - 1);
    }
    return true;
}

/*
 * Lays out the PID wizard's settings pages and carries their values into the record. The
 * constructors build the rows and list the register labels, DoDataExchange moves values between
 * controls and members, and Collect copies the members into the shared record. The switches
 * collected by CActPage decide which edits CActValuePage enables. Control ids tie these methods
 * together, so an id changed in a constructor has to change in the exchange and the label list
 * too.
 */
#include "wizards/pid/pidpages.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "wizards/common/guidetext.h"
#include "wizards/pid/pidguide.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CAddrValuePage::CAddrValuePage(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    wizard::AddNumberRow(frame.rows, 17086, 17074, 17026, 17027, -32768, 32767);
    wizard::AddNumberRow(frame.rows, 17087, 17073, 17060, 17049, 1, 32767, u"ms"_qs);
    // The target's label shows S1 (offset -1), the sampling value's shows S3 itself (offset 0).
    m_addresses = {{17074, -1, u" "_qs}, {17073, 0, u" "_qs}};
}

bool CAddrValuePage::OnInitDialog() {
    wizard::SetPageTexts(GetClient(), {u"272"_qs, u"273"_qs, u"274"_qs});
    return CRegisterPage::OnInitDialog();
}

bool CAddrValuePage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // The limits repeat those of the rows in the constructor; keep both the same. The target spans
    // a signed 16-bit word.
    dx.Number(wizard::Control<QLineEdit>(this, 17026), m_nTarget, -32768, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17060), m_nSampling, 1, 32767);
    return dx.Ok();
}

bool CAddrValuePage::Collect(tagGuideNames* record) {
    // The cast holds because the record behind the pointer is a tagPIDGuideData. With a null
    // record nothing is copied and the page still passes.
    if (auto* data = static_cast<tagPIDGuideData*>(record)) {
        data->nTarget = m_nTarget;
        data->nSampling = m_nSampling;
    }
    return true;
}

CActPage::CActPage(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    QWidget* holder = frame.rows->parentWidget();
    // The first row has no value to enter: it shows the register of the control word, S3+1, so it
    // is built by hand.
    frame.rows->addWidget(WithControlId(new QLabel(holder), 17086), 0, 0);
    auto* word = WithControlId(new QLineEdit(holder), 17063);
    word->setReadOnly(true);
    word->setFocusPolicy(Qt::NoFocus);
    frame.rows->addWidget(word, 0, 2);
    // The combo's index is the value itself and becomes one bit in ControlWord. The output alarm's
    // row stands above the input alarm's, while in the word the input alarm has the lower bit.
    wizard::AddComboRow(frame.rows, 17087, 0, 17064, {u"281"_qs, u"282"_qs});
    wizard::AddComboRow(frame.rows, 17088, 0, 17083, wizard::kOffOn);
    wizard::AddComboRow(frame.rows, 17089, 0, 17065, wizard::kOffOn);
    wizard::AddComboRow(frame.rows, 17090, 0, 17084, wizard::kOffOn);
    m_addresses = {{17063, 1, u" "_qs}};
}

bool CActPage::OnInitDialog() {
    wizard::SetPageTexts(GetClient(), {u"275"_qs, u"276"_qs, u"277"_qs, u"278"_qs, u"279"_qs, u"280"_qs});
    return CRegisterPage::OnInitDialog();
}

bool CActPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.ComboIndex(wizard::Control<QComboBox>(this, 17064), m_nDirection)
        .ComboIndex(wizard::Control<QComboBox>(this, 17083), m_nOutputAlarm)
        .ComboIndex(wizard::Control<QComboBox>(this, 17065), m_nInputAlarm)
        .ComboIndex(wizard::Control<QComboBox>(this, 17084), m_nOutputLimit);
    return dx.Ok();
}

bool CActPage::Collect(tagGuideNames* record) {
    // The alarm and the limits would share S3+17 and S3+18, so they cannot both be on. The test
    // comes before the copy, so a refusal leaves the record as it was.
    if (m_nOutputAlarm == 1 && m_nOutputLimit == 1) {
        wizard::Refuse(GetDlgItem(17083), u"211156"_qs);
        return false;
    }
    if (auto* data = static_cast<tagPIDGuideData*>(record)) {
        data->nDirection = m_nDirection;
        data->nOutputAlarm = m_nOutputAlarm;
        data->nInputAlarm = m_nInputAlarm;
        data->nOutputLimit = m_nOutputLimit;
    }
    return true;
}

CActValuePage::CActValuePage(QWidget* parent) : CRegisterPage(IDD, parent) {
    QWidget* client = GetClient();
    wizard::MakePageFrame(client, 0);
    auto* layout = static_cast<QVBoxLayout*>(client->layout());
    // Two groups: the input change alarm, and the output alarm or limits sharing their rows.
    const auto group = [&](int id) {
        auto* box = WithControlId(new QGroupBox(client), id);
        auto* rows = new QGridLayout(box);
        rows->setColumnStretch(2, 1);
        // Inserting at count() - 1 keeps the layout's last item at the bottom and puts the output
        // group below the input group.
        layout->insertWidget(layout->count() - 1, box);
        return rows;
    };
    QGridLayout* input = group(17086);
    wizard::AddNumberRow(input, 17087, 17080, 17043, 17074, 0, 32767);
    wizard::AddNumberRow(input, 17088, 17083, 17044, 17075, 0, 32767);
    QGridLayout* output = group(17089);
    wizard::AddNumberRow(output, 17090, 17081, 17045, 17076, 0, 32767);
    // The limit rows pass 0 for the label because they share the registers of the alarm rows:
    // upper with increase at S3+17, lower with decrease at S3+18. Limits may be negative, changes
    // may not.
    wizard::AddNumberRow(output, 17091, 0, 17046, 17077, -32768, 32767);
    wizard::AddNumberRow(output, 17092, 17082, 17047, 17078, 0, 32767);
    wizard::AddNumberRow(output, 17093, 0, 17048, 17079, -32768, 32767);
    m_addresses = {{17080, 15, u" "_qs}, {17083, 16, u" "_qs}, {17081, 17, u" "_qs}, {17082, 18, u" "_qs}};
}

bool CActValuePage::OnInitDialog() {
    // Ids and texts pair up by position, and the ids are not in ascending order. Keys 287 and 288
    // appear twice, for the increase and decrease captions of both groups.
    const QList<int> ids{17085, 17086, 17089, 17087, 17090, 17088, 17092, 17091, 17093};
    wizard::SetTexts(
        GetClient(), ids,
        {u"285"_qs, u"286"_qs, u"289"_qs, u"287"_qs, u"287"_qs, u"288"_qs, u"288"_qs, u"290"_qs, u"291"_qs});
    return CRegisterPage::OnInitDialog();
}

// Sets the edits from the record at each call, so a switch changed after going back takes effect
// when the page returns. The conditions are those of BuildProgram: with the output alarm on and
// the limits off, 17045 and 17047 are enabled, 17046 and 17048 are not.
void CActValuePage::OnShowWindow(bool show) {
    if (const auto* data = static_cast<const tagPIDGuideData*>(Addressed())) {
        const bool alarm = data->nOutputAlarm == 1 && data->nOutputLimit != 1;
        const bool limit = data->nOutputLimit == 1 && data->nOutputAlarm != 1;
        const std::pair<int, bool> edits[] = {{17043, data->nInputAlarm == 1},
                                              {17044, data->nInputAlarm == 1},
                                              {17045, alarm},
                                              {17047, alarm},
                                              {17046, limit},
                                              {17048, limit}};
        for (const auto& [id, on] : edits)
            GetDlgItem(id)->setEnabled(on);
    }
    CRegisterPage::OnShowWindow(show);
}

bool CActValuePage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Number(wizard::Control<QLineEdit>(this, 17043), m_nInputIncrease, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17044), m_nInputDecrease, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17045), m_nOutputIncrease, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17046), m_nOutputUpper, -32768, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17047), m_nOutputDecrease, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17048), m_nOutputLower, -32768, 32767);
    return dx.Ok();
}

bool CActValuePage::Collect(tagGuideNames* record) {
    // Values of disabled edits are copied too; BuildProgram decides by the switches which of them
    // it writes.
    if (auto* data = static_cast<tagPIDGuideData*>(record)) {
        data->nInputIncrease = m_nInputIncrease;
        data->nInputDecrease = m_nInputDecrease;
        data->nOutputIncrease = m_nOutputIncrease;
        data->nOutputUpper = m_nOutputUpper;
        data->nOutputDecrease = m_nOutputDecrease;
        data->nOutputLower = m_nOutputLower;
    }
    return true;
}

CParameterPage::CParameterPage(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    wizard::AddNumberRow(frame.rows, 17086, 17068, 17055, 17044, 0, 99, u"%"_qs, 2);
    wizard::AddNumberRow(frame.rows, 17087, 17069, 17045, 17056, 1, 32767, u"%"_qs, 5);
    // The two times differ in unit: 10 here reads as 1 s, 10 in the derivative time row as 100 ms.
    // The numbers go into the program unconverted.
    wizard::AddNumberRow(frame.rows, 17088, 17070, 17057, 17058, 0, 32767, u"×100ms"_qs, 5);
    wizard::AddNumberRow(frame.rows, 17089, 17071, 17059, 17046, 0, 100, u"%"_qs, 3);
    wizard::AddNumberRow(frame.rows, 17090, 17072, 17047, 17048, 0, 32767, u"×10ms"_qs, 5);
    // The offsets follow BuildProgram: with S3 at 100 the gain shows D103 and the derivative time
    // D106.
    m_addresses = {{17068, 2, u" "_qs},
                   {17069, 3, u" "_qs},
                   {17070, 4, u" "_qs},
                   {17071, 5, u" "_qs},
                   {17072, 6, u" "_qs}};
}

bool CParameterPage::OnInitDialog() {
    wizard::SetPageTexts(GetClient(), {u"292"_qs, u"293"_qs, u"294"_qs, u"295"_qs, u"296"_qs, u"297"_qs});
    return CRegisterPage::OnInitDialog();
}

bool CParameterPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // Ids 17045 and 17047 also occur on CActValuePage; the lookup goes through this page, which
    // keeps them apart.
    dx.Number(wizard::Control<QLineEdit>(this, 17055), m_nFilter, 0, 99)
        .Number(wizard::Control<QLineEdit>(this, 17045), m_nGain, 1, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17057), m_nIntegral, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17059), m_nDerivativeGain, 0, 100)
        .Number(wizard::Control<QLineEdit>(this, 17047), m_nDerivativeTime, 0, 32767);
    return dx.Ok();
}

bool CParameterPage::Collect(tagGuideNames* record) {
    if (auto* data = static_cast<tagPIDGuideData*>(record)) {
        data->nFilter = m_nFilter;
        data->nGain = m_nGain;
        data->nIntegralTime = m_nIntegral;
        data->nDerivativeGain = m_nDerivativeGain;
        data->nDerivativeTime = m_nDerivativeTime;
    }
    return true;
}

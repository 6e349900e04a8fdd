/*
 * Builds four setting pages of the TPID wizard and carries their values to the settings record. A
 * constructor lays out the rows and fills m_addresses, which ties a register field to its offset
 * from S3 and, for a switch, to its bit. DoDataExchange moves values between the controls and the
 * members, and Collect copies the members to the record, so the members must be up to date before
 * Collect runs. The offsets and bits here have to agree with CGuide::BuildProgram and
 * tagTPIDGuideData::ControlWord.
 */
#include "wizards/tpid/tpidpages.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/multibasespin.h"
#include "baslet/widgets/spinbutton.h"
#include "wizards/common/guidetext.h"
#include "wizards/tpid/tpidguide.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

CAddrValuePage::CAddrValuePage(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    // The bounds of these rows stand again in DoDataExchange; change both together, or the row and
    // the exchange disagree.
    wizard::AddNumberRow(frame.rows, 17086, 17074, 17026, 17027, -32768, 32767);
    wizard::AddNumberRow(frame.rows, 17087, 17073, 17060, 17049, 1, 100, u"s"_qs);
    wizard::AddNumberRow(frame.rows, 17088, 2000, 2003, 2004, 1, 1000, u"%"_qs);
    wizard::AddNumberRow(frame.rows, 17089, 2001, 2005, 2007, 0, 3600, u"s"_qs);
    wizard::AddNumberRow(frame.rows, 17090, 2002, 2006, 2008, 0, 3600, u"s"_qs);
    // Offsets count from S3 as in BuildProgram: the band, field 2000, lies at S3+2. The target has
    // -1 because it goes to S1 instead, and offset 1 is left out because it is the control word,
    // shown bit by bit on the option pages.
    m_addresses = {{17074, -1, u" "_qs},
                   {17073, 0, u" "_qs},
                   {2000, 2, u" "_qs},
                   {2001, 3, u" "_qs},
                   {2002, 4, u" "_qs}};
}

bool CAddrValuePage::OnInitDialog() {
    // One key more than the page has rows; a new row needs a key of its own.
    wizard::SetPageTexts(GetClient(), {u"305"_qs, u"273"_qs, u"274"_qs, u"306"_qs, u"295"_qs, u"297"_qs});
    return CRegisterPage::OnInitDialog();
}

bool CAddrValuePage::DoDataExchange(bool saveAndValidate) {
    // One chain serves both directions, and saveAndValidate picks which.
    CDataExchange dx(saveAndValidate);
    dx.Number(wizard::Control<QLineEdit>(this, 17026), m_nTarget, -32768, 32767)
        .Number(wizard::Control<QLineEdit>(this, 17060), m_nSampling, 1, 100)
        .Number(wizard::Control<QLineEdit>(this, 2003), m_nBand, 1, 1000)
        .Number(wizard::Control<QLineEdit>(this, 2005), m_nIntegral, 0, 3600)
        .Number(wizard::Control<QLineEdit>(this, 2006), m_nDerivative, 0, 3600);
    return dx.Ok();
}

bool CAddrValuePage::Collect(tagGuideNames* record) {
    // The cast is unchecked, so the frame must have been given a tagTPIDGuideData, as CGuide::Run
    // does. A null record is skipped and the page still answers true.
    auto* data = static_cast<tagTPIDGuideData*>(record);
    if (data) {
        data->nTarget = m_nTarget;
        data->nSampling = m_nSampling;
        data->nBand = m_nBand;
        data->nIntegral = m_nIntegral;
        data->nDerivative = m_nDerivative;
    }
    return true;
}

COptionPage1::COptionPage1(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    wizard::AddComboRow(frame.rows, 17086, 2014, 17064, {u"281"_qs, u"282"_qs});
    QComboBox* engineering = wizard::AddComboRow(frame.rows, 17087, 2015, 17083, wizard::kOffOn);
    const wizard::NumberRow range = wizard::AddNumberRow(frame.rows, 17088, 2016, 2017, 2021, 0, 32767);
    QComboBox* tuning = wizard::AddComboRow(frame.rows, 17089, 2018, 2009, wizard::kOffOn);
    const wizard::NumberRow deviation =
        wizard::AddNumberRow(frame.rows, 17090, 2019, 2020, 2022, -32768, 32767);
    // Index 1 opens the value field, the same test that BuildProgram makes before it writes the
    // value.
    wizard::EnableWhenOne(engineering, {range});
    wizard::EnableWhenOne(tuning, {deviation});
    // The three switches share the register S3+1 and differ only in the bit, while the range and
    // the deviation have registers of their own, S3+5 and S3+10.
    m_addresses = {
        {2014, 1, u".0"_qs}, {2015, 1, u".1"_qs}, {2016, 5, {}}, {2018, 1, u".2"_qs}, {2019, 10, {}}};
}

bool COptionPage1::OnInitDialog() {
    wizard::SetPageTexts(GetClient(), {u"307"_qs, u"308"_qs, u"309"_qs, u"310"_qs, u"311"_qs, u"312"_qs});
    return CRegisterPage::OnInitDialog();
}

bool COptionPage1::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // The range and the deviation are exchanged whatever their switches say.
    dx.ComboIndex(wizard::Control<QComboBox>(this, 17064), m_nDirection)
        .ComboIndex(wizard::Control<QComboBox>(this, 17083), m_nEngineering)
        .Number(wizard::Control<QLineEdit>(this, 2017), m_nRange, 0, 32767)
        .ComboIndex(wizard::Control<QComboBox>(this, 2009), m_nAutoTune)
        .Number(wizard::Control<QLineEdit>(this, 2020), m_nDeviation, -32768, 32767);
    return dx.Ok();
}

bool COptionPage1::Collect(tagGuideNames* record) {
    auto* data = static_cast<tagTPIDGuideData*>(record);
    if (data) {
        // Values go over even when their switch is off; BuildProgram then writes 0 in their place.
        data->nDirection = m_nDirection;
        data->nEngineering = m_nEngineering;
        data->nEngineeringRange = m_nRange;
        data->nAutoTune = m_nAutoTune;
        data->nTuneDeviation = m_nDeviation;
    }
    return true;
}

COptionPage2::COptionPage2(QWidget* parent) : CRegisterPage(IDD, parent) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    QComboBox* input = wizard::AddComboRow(frame.rows, 17086, 2014, 2024, wizard::kOffOn);
    const wizard::NumberRow inUpper =
        wizard::AddNumberRow(frame.rows, 17087, 2015, 2025, 2028, -32768, 32767);
    const wizard::NumberRow inLower =
        wizard::AddNumberRow(frame.rows, 17088, 2016, 2026, 2027, -32768, 32767);
    QComboBox* output = wizard::AddComboRow(frame.rows, 17089, 2018, 2023, wizard::kOffOn);
    // Output limits start at 0 while input limits may be negative, and the bounds in
    // DoDataExchange differ in the same way.
    const wizard::NumberRow outUpper = wizard::AddNumberRow(frame.rows, 17090, 2019, 2029, 2030, 0, 32767);
    const wizard::NumberRow outLower = wizard::AddNumberRow(frame.rows, 17091, 2021, 2031, 2032, 0, 32767);
    // One switch governs both of its limits, so upper and lower open and close together.
    wizard::EnableWhenOne(input, {inUpper, inLower});
    wizard::EnableWhenOne(output, {outUpper, outLower});
    m_addresses = {{2014, 1, u".6"_qs}, {2015, 6, {}}, {2016, 7, {}},
                   {2018, 1, u".7"_qs}, {2019, 8, {}}, {2021, 9, {}}};
}

bool COptionPage2::OnInitDialog() {
    wizard::SetPageTexts(GetClient(),
                         {u"313"_qs, u"314"_qs, u"315"_qs, u"316"_qs, u"317"_qs, u"318"_qs, u"319"_qs});
    return CRegisterPage::OnInitDialog();
}

bool COptionPage2::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.ComboIndex(wizard::Control<QComboBox>(this, 2024), m_nInputLimit)
        .Number(wizard::Control<QLineEdit>(this, 2025), m_nInputUpper, -32768, 32767)
        .Number(wizard::Control<QLineEdit>(this, 2026), m_nInputLower, -32768, 32767)
        .ComboIndex(wizard::Control<QComboBox>(this, 2023), m_nOutputLimit)
        .Number(wizard::Control<QLineEdit>(this, 2029), m_nOutputUpper, 0, 32767)
        .Number(wizard::Control<QLineEdit>(this, 2031), m_nOutputLower, 0, 32767);
    return dx.Ok();
}

bool COptionPage2::Collect(tagGuideNames* record) {
    auto* data = static_cast<tagTPIDGuideData*>(record);
    if (data) {
        data->nInputLimit = m_nInputLimit;
        data->nInputUpper = m_nInputUpper;
        data->nInputLower = m_nInputLower;
        data->nOutputLimit = m_nOutputLimit;
        data->nOutputUpper = m_nOutputUpper;
        data->nOutputLower = m_nOutputLower;
    }
    return true;
}

COptionPage3::COptionPage3(qint32 yFirst, qint32 yLast, QWidget* parent)
    : CRegisterPage(IDD, parent), m_nYFirst(yFirst), m_nYLast(yLast) {
    const wizard::PageFrame frame = wizard::MakePageFrame(GetClient(), 0);
    // The layout's own widget becomes the parent, and so the owner, of the widgets made by hand
    // below.
    QWidget* group = frame.rows->parentWidget();
    QComboBox* pulse = wizard::AddComboRow(frame.rows, 17086, 2014, 2013, wizard::kOffOn);
    // The port row: a label, its register, and the octal spin whose own edit is the buddy.
    const int row = frame.rows->rowCount();
    // The row number was taken before the first widget went in; asking rowCount again after that
    // would put the next widget one row lower.
    frame.rows->addWidget(WithControlId(new QLabel(group), 17087), row, 0);
    auto* address = WithControlId(new QLineEdit(group), 2015);
    address->setReadOnly(true);
    address->setFocusPolicy(Qt::NoFocus);
    address->setFixedWidth(90);
    frame.rows->addWidget(address, row, 1);
    m_pPort = WithControlId(new CMultiBaseSpin(group), IDC_PORT_SPIN);
    // Collect asks for a QLineEdit under IDC_PORT, so the edit inside the spin has to carry that
    // number as its name.
    m_pPort->findChild<QLineEdit*>()->setObjectName(QString::number(IDC_PORT));
    m_pPort->setWrapping(true);
    // The signal connected below comes only when the index changes, so the state for the starting
    // index 0 is set here.
    m_pPort->setEnabled(false);
    frame.rows->addWidget(m_pPort, row, 2);
    connect(pulse, &QComboBox::currentIndexChanged, m_pPort,
            [this, pulse] { m_pPort->setEnabled(pulse->currentIndex() == 1); });
    // Collect stores the plain index, so the order of the entries in kOnOff decides which choice
    // sets bits 14, 13 and 12.
    wizard::AddComboRow(frame.rows, 17088, 2016, 2010, wizard::kOnOff);
    wizard::AddComboRow(frame.rows, 17089, 2018, 2011, wizard::kOnOff);
    wizard::AddComboRow(frame.rows, 17090, 2019, 2012, wizard::kOnOff);
    // The labels follow the word the generator builds: proportional in bit 14, derivative in bit 12.
    m_addresses = {{2014, 1, u".9"_qs},
                   {2015, 11, {}},
                   {2016, 1, u".14"_qs},
                   {2018, 1, u".13"_qs},
                   {2019, 1, u".12"_qs}};
}

bool COptionPage3::OnInitDialog() {
    wizard::SetPageTexts(GetClient(), {u"320"_qs, u"321"_qs, u"322"_qs, u"323"_qs, u"324"_qs, u"325"_qs});
    return CRegisterPage::OnInitDialog();
}

void COptionPage3::OnShowWindow(bool show) {
    CRegisterPage::OnShowWindow(show);
    if (!show)
        return;
    // The spin holds true numbers and shows them in octal; the context gives the bounds' octal digits.
    const QSignalBlocker quiet(m_pPort);
    // A new base or range may alter the value, so it is read first and put back last. The blocker
    // keeps these steps from sending the spin's signals.
    const int value = m_pPort->value();
    m_pPort->SetBase(8);
    // A bound of 17 is read as 1 * 8 + 7 = 15. toInt gives 0 for a bound with an 8 or 9 in it, so
    // both bounds must be made of octal digits.
    m_pPort->setRange(QString::number(m_nYFirst).toInt(nullptr, 8),
                      QString::number(m_nYLast).toInt(nullptr, 8));
    m_pPort->setValue(value);
}

bool COptionPage3::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // The port has no member and no step here; Collect reads it straight from the spin's edit.
    dx.ComboIndex(wizard::Control<QComboBox>(this, 2013), m_nPulse)
        .ComboIndex(wizard::Control<QComboBox>(this, 2010), m_nProportional)
        .ComboIndex(wizard::Control<QComboBox>(this, 2011), m_nIntegral)
        .ComboIndex(wizard::Control<QComboBox>(this, 2012), m_nDerivative);
    return dx.Ok();
}

bool COptionPage3::Collect(tagGuideNames* record) {
    auto* data = static_cast<tagTPIDGuideData*>(record);
    if (!data)
        return true;
    data->nPulse = m_nPulse;
    data->nProportionalOn = m_nProportional;
    data->nIntegralOn = m_nIntegral;
    data->nDerivativeOn = m_nDerivative;
    // The typed digits read as decimal, bounded by the octal-digit range, then read as octal up to the
    // first digit 8 or 9.
    const QString text = wizard::Control<QLineEdit>(this, IDC_PORT)->text();
    // With bounds 0 and 17, the text 12 stays 12 and becomes port 1 * 8 + 2 = 10, while 25 is cut
    // to 17 and becomes 15. Empty text counts as 0 before the lower bound applies.
    qint64 typed = 0;
    for (QChar c : text) {
        // Stopping once the number is past the upper bound keeps a long row of digits from
        // overflowing; the clamp would cut it to that bound anyway.
        if (!c.isDigit() || typed > m_nYLast)
            break;
        typed = typed * 10 + c.digitValue();
    }
    // std::clamp is defined only while m_nYFirst is not greater than m_nYLast.
    const QString digits = QString::number(std::clamp<qint64>(typed, m_nYFirst, m_nYLast));
    quint32 port = 0;
    for (QChar c : digits) {
        if (c.digitValue() > 7)
            break;
        port = port * 8 + quint32(c.digitValue());
    }
    // Stored even when the pulse switch is off; BuildProgram then writes 8#0.
    data->nPulsePort = port;
    return true;
}

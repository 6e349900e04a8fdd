/*
 * Builds the page for a slave's axis settings and moves them between the sheet's record and the
 * controls. OnInitDialog creates the controls, unpacks the record into members and has UpdateData
 * show them; the Apply methods then enable, hide or relabel what depends on a choice. On the way
 * back UpdateData(true) reads the controls into the members and ValidateAndWrite packs these into
 * the record, both when the page is left and when the sheet stores. Store alone also requires the
 * lower position limit to be below the upper one.
 */
#include "ladrion/ethercat/motionslavebasepage.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

namespace {

// Index of the fifth entry in the encoder mode list, the only mode in which the register kind and
// number are editable and checked.
constexpr int kDataSource = 4;

// The message comes first, so that the focus lands in the offending field after the box has
// closed.
void Refuse(const char* key, QWidget* focus) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
    CDataExchange::FocusAndSelect(focus);
}

} // namespace

QPixmap MechanismPicture(int resource) {
    QPixmap picture(120, 72);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    // The motor on the left, then its load.
    painter.setBrush(QColor(160, 176, 200));
    painter.drawRect(6, 24, 28, 24);
    painter.setBrush(Qt::NoBrush);
    // Any number other than 499 gets the lead screw.
    if (resource == 499) {
        painter.drawLine(34, 36, 58, 36);
        painter.setBrush(QColor(220, 200, 150));
        painter.drawEllipse(QPoint(84, 36), 28, 28);
        painter.drawEllipse(QPoint(84, 36), 4, 4);
    } else {
        painter.drawLine(34, 36, 114, 36);
        // Thirteen thread strokes, from x = 38 to x = 110; the last one ends at 114, where the
        // shaft ends.
        for (int x = 38; x < 112; x += 6)
            painter.drawLine(x, 31, x + 4, 41);
        // The nut is filled and drawn after the thread, so it covers the strokes behind it.
        painter.setBrush(QColor(220, 200, 150));
        painter.drawRect(66, 26, 20, 20);
    }
    return picture;
}

CMotionSlaveBasePage::CMotionSlaveBasePage(tagMotionSlave& slave, CESICfgData* description, quint32 axisLimit)
    : CMotionSlavePage(Text("3981000"), slave, description), m_nAxisLimit(axisLimit) {}

// The search goes by object name, the id in decimal. Callers use the result directly, so pass only
// ids of labels that OnInitDialog has created.
QLabel* CMotionSlaveBasePage::Label(int id) const {
    return findChild<QLabel*>(QString::number(id));
}

void CMotionSlaveBasePage::OnInitDialog() {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Only captions that are hidden or relabelled later need an id; the others keep -1 and cannot
    // be found through Label.
    const auto caption = [&](const char* key, int id = -1) {
        auto* label = new QLabel(Text(key), this);
        if (id >= 0)
            WithControlId(label, id);
        grid->addWidget(label, row, 0);
        return label;
    };
    const auto edit = [&](int id) {
        auto* field = WithControlId(new QLineEdit(this), id);
        grid->addWidget(field, row, 1);
        return field;
    };
    const auto combo = [&](int id, std::initializer_list<const char*> keys) {
        auto* box = WithControlId(new QComboBox(this), id);
        for (const char* key : keys)
            box->addItem(Text(key));
        grid->addWidget(box, row, 1);
        return box;
    };
    const auto unitLabel = [&](int id) { grid->addWidget(WithControlId(new QLabel(this), id), row, 2); };

    caption("401");
    m_pName = edit(IDC_NAME);
    ++row;
    caption("3981031");
    auto* device = WithControlId(new QLineEdit(this), IDC_DEVICE);
    device->setReadOnly(true);
    const quint32 type = m_slave.GetSlaveType();
    device->setText(Text(type == 0 ? "3981010" : type == 1 ? "3981011" : "3981012"));
    grid->addWidget(device, row, 1);
    ++row;
    caption("3981032");
    m_pAxisNo = edit(IDC_AXIS_NO);
    m_pSpin = WithControlId(new CSpinButton(this), IDC_AXIS_SPIN);
    m_pSpin->SetBuddy(m_pAxisNo);
    // The spin button has the same bounds as the number check in DoDataExchange; keep the two
    // together.
    m_pSpin->SetRange32(1, qint32(m_nAxisLimit));
    grid->addWidget(m_pSpin, row, 2);
    ++row;
    caption("3981033", IDC_ENC_MODE_LABEL);
    m_pEncMode = combo(IDC_ENC_MODE, {"3981013", "3981014", "3981015", "3981016", "3981017"});
    ++row;
    caption("3981034", IDC_DS_KIND_LABEL);
    m_pDsKind = WithControlId(new QComboBox(this), IDC_DS_KIND);
    // The order counts: ValidateAndWrite takes index 0 as D and any other as R when it picks the
    // register range.
    m_pDsKind->addItems({u"D"_qs, u"R"_qs});
    m_pDsValue = WithControlId(new QLineEdit(this), IDC_DS_VALUE);
    auto* source = new QHBoxLayout;
    source->addWidget(m_pDsKind);
    source->addWidget(m_pDsValue, 1);
    grid->addLayout(source, row, 1);
    ++row;
    caption("3981047");
    auto* types = new QHBoxLayout;
    // Linear comes first and rotary second, because index 1 is what ApplyAxisType tests and what
    // sets the rotary flag.
    m_axisType = {WithControlId(new QRadioButton(Text("3981035"), this), IDC_LINEAR),
                  WithControlId(new QRadioButton(Text("3981036"), this), IDC_ROTARY)};
    for (QAbstractButton* button : m_axisType)
        types->addWidget(button);
    grid->addLayout(types, row, 1);
    ++row;
    caption("3981037");
    m_pModulo = edit(IDC_MODULO);
    unitLabel(IDC_MODULO_UNIT);
    ++row;
    caption("3981038");
    m_pUnit = combo(IDC_UNIT, {"3981018", "3981019", "3981020"});
    ++row;
    m_pSoftLimit = WithControlId(new QCheckBox(Text("3981039"), this), IDC_SOFT_LIMIT);
    grid->addWidget(m_pSoftLimit, row, 0, 1, 2);
    ++row;
    caption("3981040");
    m_pMin = edit(IDC_MIN_POS);
    unitLabel(IDC_MIN_UNIT);
    ++row;
    caption("3981041");
    m_pMax = edit(IDC_MAX_POS);
    unitLabel(IDC_MAX_UNIT);
    ++row;
    caption("3981042");
    m_pMechanism = combo(IDC_MECHANISM, {"3981021", "3981022"});
    ++row;
    caption("3981043", IDC_DISC_SETTING_LABEL);
    m_pDiscSetting = combo(IDC_DISC_SETTING, {"3981023", "3981024"});
    ++row;
    caption("210854", IDC_LEAD_LABEL);
    m_pLead = edit(IDC_LEAD);
    unitLabel(IDC_LEAD_UNIT);
    ++row;
    caption("3981044");
    m_pPulses = edit(IDC_PULSES);
    ++row;
    caption("3981045");
    m_pGearN = edit(IDC_GEAR_N);
    ++row;
    caption("3981046");
    m_pGearM = edit(IDC_GEAR_M);
    m_pPicture = WithControlId(new QLabel(this), IDC_PICTURE);
    grid->addWidget(m_pPicture, 0, 3, 6, 1, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row + 1, 1);

    m_strName = m_slave.strName;
    const quint32 flags = m_slave.dwAxisFlags;
    // The flag word packs several settings, each shifted down and masked here. The unit sits in
    // bits 3 to 5, so a stored 16 gives unit 2.
    m_nAxisNo = (flags >> tagMotionSlave::kAxisShift) & tagMotionSlave::kAxisMask;
    m_nAxisType = (flags & tagMotionSlave::kRotary) ? 1 : 0;
    m_nModulo = m_slave.wPeriod;
    m_nUnit = int((flags >> tagMotionSlave::kUnitShift) & 0x7);
    // The stored bit means that the limits are off, so a record without it opens with the box
    // checked.
    m_bSoftLimit = (flags & tagMotionSlave::kLimitsOff) ? 0 : 1;
    m_fMin = m_slave.fMinPos;
    m_fMax = m_slave.fMaxPos;
    m_nMechanism = int((flags >> tagMotionSlave::kMechanismShift) & 0x3);
    m_nDiscSetting = (flags & tagMotionSlave::kByDiameter) ? 1 : 0;
    // One field serves three record values: the lead of a screw, the circumference of a disc or
    // its diameter. ValidateAndWrite must choose the same target by the same test.
    m_fLead =
        m_nMechanism == 1 ? (m_nDiscSetting == 1 ? m_slave.fProfile[4] : m_slave.fValue2) : m_slave.fValue1;
    m_nShownDiscSetting = m_nDiscSetting;
    m_nPulses = m_slave.dwCount;
    m_nGearM = m_slave.wGearM;
    m_nGearN = m_slave.wGearN;
    m_nEncMode = int(m_slave.GetEncType());
    m_nDsKind = int(m_slave.GetDSType());
    m_nDsValue = m_slave.GetDSValue();
    // The members have to reach the controls before the Apply methods run, because those read the
    // controls and not the members.
    UpdateData(false);
    ApplyUnit();
    ApplyAxisType();
    ApplyMechanism();
    ApplyEncoderMode();
    // Without a hardware model the bounds stay 0, and then 0 is the only register number that
    // passes the check.
    ElementRange(u"D"_qs, m_nDFirst, m_nDLast);
    ElementRange(u"R"_qs, m_nRFirst, m_nRLast);
    // Only type 2 shows the encoder source rows. For other types the hidden controls still take
    // part in the data exchange.
    if (type != 2) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_pEncMode, Label(IDC_ENC_MODE_LABEL), m_pDsKind, Label(IDC_DS_KIND_LABEL), m_pDsValue})
            control->setVisible(false);
    }

    // The handlers are connected last, so filling the controls above does not set them off; that
    // is why the Apply methods were called by hand.
    for (QAbstractButton* button : m_axisType)
        connect(button, &QAbstractButton::clicked, this, &CMotionSlaveBasePage::ApplyAxisType);
    connect(m_pSoftLimit, &QCheckBox::toggled, this, &CMotionSlaveBasePage::ApplySoftLimit);
    connect(m_pMechanism, &QComboBox::currentIndexChanged, this, &CMotionSlaveBasePage::ApplyMechanism);
    connect(m_pUnit, &QComboBox::currentIndexChanged, this, &CMotionSlaveBasePage::ApplyUnit);
    connect(m_pEncMode, &QComboBox::currentIndexChanged, this, &CMotionSlaveBasePage::ApplyEncoderMode);
    connect(m_pDiscSetting, &QComboBox::currentIndexChanged, this,
            &CMotionSlaveBasePage::OnDiscSettingChanged);
}

bool CMotionSlaveBasePage::DoDataExchange(bool save) {
    // Before OnInitDialog there are no controls to exchange with, and that counts as success. The
    // name field stands for all of them.
    if (!m_pName)
        return true;
    CDataExchange dx(save);
    // Gear values and modulo start at 1, so a zero never gets past this step. The pulse count has
    // no bounds here; ValidateAndWrite refuses its zero with a message of its own.
    dx.Text(m_pName, m_strName, 20)
        .Number(m_pAxisNo, m_nAxisNo, 1u, m_nAxisLimit)
        .ComboIndex(m_pEncMode, m_nEncMode)
        .ComboIndex(m_pDsKind, m_nDsKind)
        .Number(m_pDsValue, m_nDsValue)
        .Radio(m_axisType, m_nAxisType)
        .Number(m_pModulo, m_nModulo, quint16(1), quint16(65535))
        .ComboIndex(m_pUnit, m_nUnit)
        .Check(m_pSoftLimit, m_bSoftLimit)
        .Real(m_pMin, m_fMin)
        .Real(m_pMax, m_fMax)
        .ComboIndex(m_pMechanism, m_nMechanism)
        .ComboIndex(m_pDiscSetting, m_nDiscSetting)
        .Real(m_pLead, m_fLead)
        .Number(m_pPulses, m_nPulses)
        .Number(m_pGearN, m_nGearN, quint16(1), quint16(65535))
        .Number(m_pGearM, m_nGearM, quint16(1), quint16(65535));
    return dx.Ok();
}

// Needs members freshly read by UpdateData(true). All checks come before the first write, so a
// refusal leaves the record as it was.
bool CMotionSlaveBasePage::ValidateAndWrite() {
    if (m_nPulses == 0) {
        Refuse("210658", m_pPulses);
        return false;
    }
    if (m_nEncMode == kDataSource) {
        // The register number matters only in this mode. In the others it is written as it stands,
        // without a range check.
        const bool register16 = m_nDsKind == 0;
        const int first = register16 ? m_nDFirst : m_nRFirst;
        const int last = register16 ? m_nDLast : m_nRLast;
        if (int(m_nDsValue) < first || int(m_nDsValue) > last) {
            Refuse("210277", m_pDsValue);
            return false;
        }
    }
    m_slave.strName = m_strName;
    quint32 flags = m_slave.dwAxisFlags;
    // Each packed setting is cleared before its new value is put in, so old bits cannot mix with
    // new ones and unrelated flags survive.
    flags = (flags & ~(tagMotionSlave::kAxisMask << tagMotionSlave::kAxisShift)) |
            ((m_nAxisNo & tagMotionSlave::kAxisMask) << tagMotionSlave::kAxisShift);
    flags = m_nAxisType == 1 ? flags | tagMotionSlave::kRotary : flags & ~tagMotionSlave::kRotary;
    flags = (flags & ~(0x7u << tagMotionSlave::kUnitShift)) |
            (quint32(m_nUnit & 0x7) << tagMotionSlave::kUnitShift);
    flags = m_bSoftLimit ? flags & ~tagMotionSlave::kLimitsOff : flags | tagMotionSlave::kLimitsOff;
    // Both mechanism bits are cleared here and only a disc sets the value 1 again, so a lead screw
    // is stored as 0.
    flags &= ~(0x3u << tagMotionSlave::kMechanismShift);
    m_slave.wPeriod = m_nModulo;
    m_slave.fMinPos = m_fMin;
    m_slave.fMaxPos = m_fMax;
    // Only the value belonging to the chosen mechanism is overwritten. The other lengths keep what
    // they held, and a lead screw also leaves the diameter flag alone.
    if (m_nMechanism == 1) {
        flags |= 1u << tagMotionSlave::kMechanismShift;
        flags =
            m_nDiscSetting == 1 ? flags | tagMotionSlave::kByDiameter : flags & ~tagMotionSlave::kByDiameter;
        (m_nDiscSetting == 1 ? m_slave.fProfile[4] : m_slave.fValue2) = m_fLead;
    } else {
        m_slave.fValue1 = m_fLead;
    }
    m_slave.dwAxisFlags = flags;
    m_slave.dwCount = m_nPulses;
    m_slave.wGearM = m_nGearM;
    m_slave.wGearN = m_nGearN;
    // A combo box with nothing selected has index -1, which is stored as 0.
    m_slave.SetEncType(quint16(m_nEncMode < 0 ? 0 : m_nEncMode));
    m_slave.SetDSType(quint16(m_nDsKind < 0 ? 0 : m_nDsKind));
    m_slave.SetDSValue(m_nDsValue);
    return true;
}

// The read has to succeed before the checks run, since they look only at the members.
bool CMotionSlaveBasePage::OnKillActive() {
    return UpdateData(true) && ValidateAndWrite();
}

// Every refusal sets the error flag, which CMotionSlaveDlg::OnOK tests after the call to stop the
// storing.
void CMotionSlaveBasePage::Store() {
    if (!UpdateData(true)) {
        m_bError = true;
        return;
    }
    // Written as a negated comparison, so equal limits such as 0 and 0 are refused, and a NaN as
    // well.
    if (!(m_fMin < m_fMax)) {
        Refuse("210871", m_pMin);
        m_bError = true;
        return;
    }
    if (!ValidateAndWrite())
        m_bError = true;
}

void CMotionSlaveBasePage::ApplyAxisType() {
    const bool rotary = m_axisType[1]->isChecked();
    m_pModulo->setEnabled(rotary);
    // This has to come before ApplySoftLimit, which returns at once while the check box is
    // disabled.
    m_pSoftLimit->setEnabled(!rotary);
    if (rotary) {
        m_pMin->setEnabled(false);
        m_pMax->setEnabled(false);
    } else {
        ApplySoftLimit();
    }
}

// For a rotary axis the check box is disabled, and the limit fields then stay as ApplyAxisType
// left them.
void CMotionSlaveBasePage::ApplySoftLimit() {
    if (!m_pSoftLimit->isEnabled())
        return;
    const bool on = m_pSoftLimit->isChecked();
    m_pMin->setEnabled(on);
    m_pMax->setEnabled(on);
}

void CMotionSlaveBasePage::ApplyMechanism() {
    const bool disc = m_pMechanism->currentIndex() == 1;
    m_nPicture = disc ? 499 : 500;
    m_pPicture->setPixmap(MechanismPicture(m_nPicture));
    m_pDiscSetting->setVisible(disc);
    Label(IDC_DISC_SETTING_LABEL)->setVisible(disc);
    // The caption tells which length the field holds: the lead of a screw, or the circumference or
    // diameter of a disc.
    Label(IDC_LEAD_LABEL)
        ->setText(Text(!disc                                 ? "210854"
                       : m_pDiscSetting->currentIndex() == 1 ? "210856"
                                                             : "210855"));
}

// UnitText expects a whole flag word, so the list index is shifted into place first: index 1
// becomes 8 and gives cm. No selection counts as index 0.
void CMotionSlaveBasePage::ApplyUnit() {
    quint32 unit = quint32(m_pUnit->currentIndex() < 0 ? 0 : m_pUnit->currentIndex());
    const QString text = u"( "_qs + CMotionSlaveDlg::UnitText(unit << tagMotionSlave::kUnitShift) + u" )"_qs;
    for (const int id : {IDC_MODULO_UNIT, IDC_MIN_UNIT, IDC_MAX_UNIT, IDC_LEAD_UNIT})
        Label(id)->setText(text);
}

void CMotionSlaveBasePage::ApplyEncoderMode() {
    const bool source = m_pEncMode->currentIndex() == kDataSource;
    m_pDsKind->setEnabled(source);
    m_pDsValue->setEnabled(source);
}

// Converts the typed length when the disc setting changes: a circumference of 314.15926 becomes a
// diameter of 100, and switching back multiplies by pi again. The comparison with the shown
// setting keeps a value from being converted twice.
void CMotionSlaveBasePage::OnDiscSettingChanged(int index) {
    Label(IDC_LEAD_LABEL)->setText(Text(index == 1 ? "210856" : "210855"));
    if (index == m_nShownDiscSetting || index < 0)
        return;
    bool ok = false;
    const double value = m_pLead->text().trimmed().toDouble(&ok);
    if (ok)
        m_pLead->setText(QString::number(float(index == 1 ? value / kPi : value * kPi)));
    // This moves on even when the text was no number; such text stays as typed and is not
    // converted later.
    m_nShownDiscSetting = index;
}

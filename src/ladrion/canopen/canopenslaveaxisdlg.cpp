/*
 * Edits the axis data of one slave: the gear ratio with its travel unit, and the homing method
 * with its speeds, acceleration and timeout. OnInitDialog builds the controls and loads them from
 * the sheet's working copy; until then m_pMethod is null, which showEvent and CheckAndStore take
 * as the sign that there is nothing to do. CheckAndStore tests all numbers before it writes the
 * first one, then rebuilds the slave's start-up SDOs. The eight number fields are addressed
 * everywhere by their AxisValues position.
 */
#include "ladrion/canopen/canopenslaveaxisdlg.h"

#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <limits>

namespace {

const QColor kNoPicture(240, 240, 240);

// The formula's picture (bitmap 578): a fraction bar between the two products.
QPixmap FormulaPicture() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(2, 10, 18, 10);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(10, 4.5), 1.5, 1.5);
    painter.drawEllipse(QPointF(10, 15.5), 1.5, 1.5);
    return pixmap;
}

} // namespace

CCanopenSlaveAxisDlg::CCanopenSlaveAxisDlg(CCanopenSlaveDlg& sheet)
    : CCanopenPage(CanText("846")), m_sheet(sheet) {
    setObjectName(QString::number(IDD));
}

// Returns the first file that exists: for method 7 and a language other than Chinese that is
// pic/EN/Home7.jpg, then pic/EN/Null.jpg. With neither there the path is empty, and ShowPicture
// draws a blank instead.
QString CCanopenSlaveAxisDlg::HomingPicturePath(const QString& configFolder, int method, bool chinese) {
    const QDir folder(QDir(configFolder).filePath(chinese ? u"pic/CN"_qs : u"pic/EN"_qs));
    for (const QString& name : {platform::FormatText(u"Home%d.jpg"_qs, method), u"Null.jpg"_qs}) {
        const QString path = folder.filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void CCanopenSlaveAxisDlg::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    const auto digits = [this](int id) {
        auto* edit = WithControlId(new QLineEdit(this), id);
        // Admits digits only, so no sign can be typed, but an empty text passes. Twenty digits can
        // still exceed 64 bits, which CheckAndStore has to handle. The edit owns its validator.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,20}"_qs), edit));
        return edit;
    };

    auto* gear = WithControlId(new QGroupBox(CanText("100101"), this), 2158);
    auto* gearGrid = new QGridLayout(gear);
    gearGrid->addWidget(CanLabel(gear, 2388, "683"), 0, 0);
    // The edit starts as a child of the page; adding it to the group's layout makes it a child of
    // the group box.
    gearGrid->addWidget(m_pFields[AxisValues::Pulses] = digits(IDC_PULSES), 0, 1);
    gearGrid->addWidget(CanLabel(gear, 2389, "848"), 1, 0);
    gearGrid->addWidget(m_pFields[AxisValues::Travel] = digits(IDC_TRAVEL), 1, 1);
    m_pUnit = WithControlId(new QComboBox(gear), IDC_UNIT);
    m_pUnit->addItems({CanText("3977002"), CanText("3977003")});
    gearGrid->addWidget(m_pUnit, 1, 2);
    gearGrid->addWidget(CanLabel(gear, 2390, "849"), 2, 0);
    gearGrid->addWidget(m_pFields[AxisValues::GearNum] = digits(IDC_GEAR_NUM), 2, 1);
    gearGrid->addWidget(CanLabel(gear, 2391, "850"), 3, 0);
    gearGrid->addWidget(m_pFields[AxisValues::GearDen] = digits(IDC_GEAR_DEN), 3, 1);
    auto* formula = new QHBoxLayout;
    formula->addWidget(CanLabel(gear, 2392, "851"));
    auto* products = new QVBoxLayout;
    products->addWidget(CanLabel(gear, 2393, "852"), 0, Qt::AlignHCenter);
    auto* bar = WithControlId(new QLabel(gear), IDC_FORMULA);
    bar->setPixmap(FormulaPicture());
    products->addWidget(bar, 0, Qt::AlignHCenter);
    products->addWidget(CanLabel(gear, 2394, "853"), 0, Qt::AlignHCenter);
    formula->addLayout(products);
    formula->addWidget(CanLabel(gear, 2395, "854"));
    formula->addStretch(1);
    gearGrid->addLayout(formula, 4, 0, 1, 3);
    layout->addWidget(gear);

    auto* homing = WithControlId(new QGroupBox(CanText("847"), this), 2159);
    auto* homingRow = new QHBoxLayout(homing);
    auto* homingGrid = new QGridLayout;
    homingGrid->addWidget(CanLabel(homing, 2396, "855"), 0, 0);
    m_pMethod = WithControlId(new QComboBox(homing), IDC_METHOD);
    // The item data is the method number less one, and four numbers are left out, so list position
    // and method drift apart: method 17 is item 14 with data 16. Always go through findData and
    // currentData, never through the item index.
    for (int method = 1; method <= 35; ++method)
        if (method != 15 && method != 16 && method != 31 && method != 32)
            m_pMethod->addItem(platform::FormatText(CanText("210954"), method), method - 1);
    homingGrid->addWidget(m_pMethod, 0, 1);
    const struct {
        int label;
        const char* key;
        int id;
        int field;
    } rows[] = {{2397, "856", IDC_SPEED, AxisValues::HomingSpeed},
                {2398, "857", IDC_CREEP, AxisValues::CreepSpeed},
                {2399, "858", IDC_ACC, AxisValues::HomingAcc},
                {2400, "859", IDC_TIMEOUT, AxisValues::Timeout}};
    int row = 1;
    // Row 0 holds the method, so these four take rows 1 to 4 and the stretch below them falls on
    // row 5.
    for (const auto& r : rows) {
        homingGrid->addWidget(CanLabel(homing, r.label, r.key), row, 0);
        homingGrid->addWidget(m_pFields[r.field] = digits(r.id), row++, 1);
    }
    homingGrid->setRowStretch(row, 1);
    homingRow->addLayout(homingGrid);
    m_pPicture = WithControlId(new QLabel(homing), IDC_PICTURE);
    m_pPicture->setMinimumSize(160, 120);
    m_pPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pPicture->setAutoFillBackground(true);
    homingRow->addWidget(m_pPicture, 0, Qt::AlignLeft | Qt::AlignTop);
    homingRow->addStretch(1);
    layout->addWidget(homing);
    layout->addStretch(1);

    const tagCanAxis& axis = m_sheet.GetWorkingCopy().axis;
    // The order must be that of AxisValues and not that of the scale numbers: pulses, travel, gear
    // numerator and gear denominator come from nScale1, nScale4, nScale2 and nScale3.
    // CheckAndStore writes them back by the same pairing.
    const qint32 stored[AxisValues::Count] = {axis.nScale1,    axis.nScale4,       axis.nScale2,
                                              axis.nScale3,    axis.nHomingSpeed1, axis.nHomingSpeed2,
                                              axis.nHomingAcc, axis.wExtra};
    // The stored signed numbers are shown as unsigned 32-bit values, so -1 appears as 4294967295.
    for (int field = 0; field < AxisValues::Count; ++field)
        m_pFields[field]->setText(QString::number(quint32(stored[field])));
    // Any stored unit other than 1 shows as the first item.
    m_pUnit->setCurrentIndex(axis.nTerm5 == 1 ? 1 : 0);
    if (!axis.bExtraPresent) {
        Field(AxisValues::Timeout)->clear();
        Field(AxisValues::Timeout)->setEnabled(false);
    }
    // A method the list doesn't offer isn't found and falls back to the first item: a stored 14,
    // method 15, shows as method 1.
    const int item = m_pMethod->findData(axis.nHomingMethod);
    m_pMethod->setCurrentIndex(item < 0 ? 0 : item);
    // Connected only after the stored method is selected, so loading doesn't trigger it; the call
    // at the end of this method draws the first picture.
    connect(m_pMethod, &QComboBox::currentIndexChanged, this, [this] { ShowPicture(); });
    // Without the SDO download the page is for viewing only. This comes after the loading, so the
    // values still show in the disabled controls.
    if (!m_sheet.GetNetwork().bDownloadSdo) {
        for (QLineEdit* field : m_pFields)
            field->setEnabled(false);
        m_pUnit->setEnabled(false);
        m_pMethod->setEnabled(false);
    }
    ShowPicture();
}

// Takes the number less one, as stored in the axis, and not the method number itself.
void CCanopenSlaveAxisDlg::SelectMethod(int methodIndex) {
    const int item = m_pMethod->findData(methodIndex);
    m_pMethod->setCurrentIndex(item < 0 ? 0 : item);
}

void CCanopenSlaveAxisDlg::showEvent(QShowEvent* event) {
    CCanopenPage::showEvent(event);
    if (!m_pMethod)
        return;
    // The method is read again at every showing, so a change made to the working copy meanwhile
    // appears here. A selection that CheckAndStore hasn't stored yet gives way to the copy's
    // value.
    SelectMethod(m_sheet.GetWorkingCopy().axis.nHomingMethod);
    // Needed in addition to the selection, because setting the index a combo box already has emits
    // no signal.
    ShowPicture();
}

void CCanopenSlaveAxisDlg::ShowPicture() {
    // Adding one turns the stored number back into the method number of the file name: data 16
    // asks for Home17.jpg.
    const int method = m_pMethod->currentData().toInt() + 1;
    const QString path = HomingPicturePath(g_fGetConfigPath(), method, IsChineseLanguage());
    const QImage image = path.isEmpty() ? QImage() : QImage(path);
    // Covers both a missing file and one that can't be decoded. The grey area is drawn at the
    // label's present size with a transparent edge of one pixel.
    if (image.isNull()) {
        QPixmap blank(m_pPicture->size());
        blank.fill(Qt::transparent);
        QPainter painter(&blank);
        painter.fillRect(blank.rect().adjusted(1, 1, -1, -1), kNoPicture);
        m_pPicture->setPixmap(blank);
        return;
    }
    // Fixing the size replaces the minimum of 160 x 120, so a smaller picture shrinks the label as
    // well. A blank drawn later takes over this size.
    m_pPicture->setFixedSize(image.size());
    m_pPicture->setPixmap(QPixmap::fromImage(image));
}

// Returns false only when a value is out of range, and then the working copy is still untouched. A
// page that was never built counts as valid and leaves the stored axis as it is.
bool CCanopenSlaveAxisDlg::CheckAndStore() {
    if (!m_pMethod)
        return true;
    // The label keys of the fields, in their order.
    static constexpr const char* kFieldLabels[AxisValues::Count] = {"683", "848", "849", "850",
                                                                    "856", "857", "858", "859"};
    AxisValues values;
    for (int field = 0; field < AxisValues::Count; ++field) {
        bool ok = false;
        const std::uint64_t typed = m_pFields[field]->text().toULongLong(&ok);
        // An empty text or one past 64 bits lies outside every range, never reads as 0.
        values.values[size_t(field)] = ok ? typed : std::numeric_limits<std::uint64_t>::max();
    }
    const AxisCheckFailure failure = CheckAxisValues(values);
    // A negative field number means that every value passed; otherwise it is the position of the
    // refused field, used for its label and for the focus.
    if (failure.field >= 0) {
        // The range message, after the field's name; its bounds reach 4294967295, beyond a signed "%d".
        const QString range = platform::FormatText(CanText("210365").replace(u"%d"_qs, u"%u"_qs),
                                                   quint32(failure.lowest), quint32(failure.highest));
        const QString text =
            platform::FormatText(CanText("3998004"), FieldName(CanText(kFieldLabels[failure.field])), range);
        platform::ShowMessageBox(platform::MessageBoxRequest{u"210365"_qs, text, {}, platform::MB_OK});
        CDataExchange::FocusAndSelect(m_pFields[failure.field]);
        return false;
    }
    tagCanSlave& slave = m_sheet.GetWorkingCopy();
    tagCanAxis& axis = slave.axis;
    // The inverse of the loading in OnInitDialog: the low 32 bits are kept as a signed number, so
    // 4294967295 is stored as -1 and shows again as 4294967295.
    const auto v = [&](int field) { return qint32(quint32(values.values[size_t(field)])); };
    axis.nHomingAcc = v(AxisValues::HomingAcc);
    axis.nHomingSpeed2 = v(AxisValues::CreepSpeed);
    axis.nScale3 = v(AxisValues::GearDen);
    axis.nScale2 = v(AxisValues::GearNum);
    axis.nScale4 = v(AxisValues::Travel);
    axis.nScale1 = v(AxisValues::Pulses);
    axis.nHomingSpeed1 = v(AxisValues::HomingSpeed);
    if (axis.bExtraPresent) // a drive without the timeout keeps the stored one
        axis.wExtra = quint16(values.values[AxisValues::Timeout]);
    axis.nTerm5 = m_pUnit->currentIndex();
    // Stores the item data, the method number less one: 16 for method 17.
    axis.nHomingMethod = m_pMethod->currentData().toInt();
    // Has to come last, since it gets the whole slave and must find the new axis values in it.
    BuildStartupSdos(slave, theApp.GetPublicPath(), false);
    return true;
}

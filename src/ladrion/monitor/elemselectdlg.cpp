/*
 * Lets the user pick a trace channel and writes the choice into one record. The constructor builds
 * the controls and a default record; a caller's own record has to be set before OnInitDialog,
 * which fills the lists from the connected model and selects what the record names. From then on a
 * change of area or axis parameter refills the type list, and OnOK checks the number and rebuilds
 * the record's name and type. The area list, its names and its last numbers are parallel and share
 * one index, with the axis entry after them.
 */
#include "ladrion/monitor/elemselectdlg.h"

#include "baslet/core/languagetext.h"
#include "baslet/elements/oscillochannel.h"

#include "ladrion/monitor/tracevalues.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/widgets/chart/chartdefs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order matters: OnInitDialog takes the first entry that begins with the record's letters, so
// S must stand before SM and SD.
const char* const kAreas[] = {"X", "Y", "M", "S", "SM", "C", "T", "D", "SD", "R", "W"};

// The numbers of these areas are shown, typed and written back in octal, while the limits are kept
// as plain integers.
bool IsOctalArea(const QString& area) {
    return area == u"X" || area == u"Y";
}

// The leading digits of the base; no digit gives 0.
qint64 LeadingNumber(const QString& text, int base) {
    qint64 value = 0;
    for (const QChar c : text.trimmed()) {
        // Reading stops at the first character that is no digit of the base: 12abc gives 12, and
        // 18 in base 8 gives 1.
        const int digit = c.digitValue();
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
        // Stops long input before it can overflow. The value is by then larger than any int limit,
        // so OnOK still refuses it.
        if (value > 0xFFFFFFFFLL)
            break;
    }
    return value;
}

} // namespace

CElemSelectDlg::CElemSelectDlg(int mode, QWidget* parent) : CScrollDialog(IDD, parent), m_nMode(mode) {
    // The record starts as a white INT channel on D0, which is what the dialog shows unless
    // SetRecord replaces it.
    m_record.strName = QStringLiteral("D0");
    m_record.wAxisParam = 0;
    m_record.dwDataType = ZQM_DATA_INT;
    m_record.dwColor = 0xFFFFFF;
    QWidget* client = GetClient();
    // The ids let OnInitDialog find the labels again through GetDlgItem to give them their texts.
    const auto label = [client](int id) { return WithControlId(new QLabel(client), id); };
    const auto combo = [client](int id) { return WithControlId(new QComboBox(client), id); };
    QLabel* areaLabel = label(IDC_AREA_LABEL);
    m_pArea = combo(IDC_AREA);
    m_pAddressLabel = label(IDC_ADDRESS_LABEL);
    m_pAddress = WithControlId(new QLineEdit(client), IDC_ADDRESS);
    m_pAxisLabel = label(IDC_AXIS_LABEL);
    m_pAxis = combo(IDC_AXIS);
    m_pParamLabel = label(IDC_PARAM_LABEL);
    m_pParam = combo(IDC_PARAM);
    QLabel* typeLabel = label(IDC_TYPE_LABEL);
    m_pType = combo(IDC_TYPE);
    QLabel* colourLabel = label(IDC_COLOUR_LABEL);
    m_pColour = WithControlId(new QPushButton(client), IDC_COLOUR);
    // Keeps Enter from pressing the colour button as the dialog's default button.
    m_pColour->setAutoDefault(false);
    auto* grid = new QGridLayout;
    int row = 0;
    // Both the address row and the axis rows are laid out here; OnAreaChanged shows the ones that
    // fit the chosen area.
    for (const auto& [left, right] :
         std::initializer_list<std::pair<QWidget*, QWidget*>>{{areaLabel, m_pArea},
                                                              {m_pAddressLabel, m_pAddress},
                                                              {m_pAxisLabel, m_pAxis},
                                                              {m_pParamLabel, m_pParam},
                                                              {typeLabel, m_pType},
                                                              {colourLabel, m_pColour}}) {
        grid->addWidget(left, row, 0);
        grid->addWidget(right, row++, 1);
    }
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(QSize(300, 220));
    // The axis number needs no handler, because the types offered depend on the parameter and not
    // on the axis.
    connect(m_pArea, &QComboBox::currentIndexChanged, this, [this] { OnAreaChanged(); });
    connect(m_pParam, &QComboBox::currentIndexChanged, this, [this] { RefreshTypeList(); });
    connect(m_pColour, &QPushButton::clicked, this, [this] { OnColourButton(); });
}

// The axis entry follows the areas, so its index equals their count. With nothing selected the
// index is -1 and the answer is false.
bool CElemSelectDlg::IsAxisEntry() const {
    return m_pArea->currentIndex() >= m_areas.size();
}

bool CElemSelectDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text(m_nMode == 1 ? "1003" : "1004"));
    for (const auto& [id, key] :
         std::initializer_list<std::pair<int, const char*>>{{IDC_AREA_LABEL, "1005"},
                                                            {IDC_ADDRESS_LABEL, "276"},
                                                            {IDC_AXIS_LABEL, "868"},
                                                            {IDC_PARAM_LABEL, "1006"},
                                                            {IDC_TYPE_LABEL, "379"},
                                                            {IDC_COLOUR_LABEL, "1008"}})
        qobject_cast<QLabel*>(GetDlgItem(id))->setText(Text(key));
    qobject_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));

    // Filling and selecting would otherwise fire the handlers while the lists are half built. The
    // blockers last to the end of the method, which is why OnAreaChanged is called by hand further
    // down.
    const QSignalBlocker blockArea(m_pArea);
    const QSignalBlocker blockParam(m_pParam);
    m_areas.clear();
    m_lastNumbers.clear();
    m_pArea->clear();
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    for (const char* name : kAreas) {
        const QString area = QString::fromLatin1(name);
        int first = 0, last = 0, ownBase = 10;
        // Areas that the model lacks are left out; without a hardware object the axis entry alone
        // remains.
        if (!hardware || !hardware->GetSoftElementRange(area, 10, first, last, ownBase))
            continue;
        // Name, limit and list entry are added together, so that one index serves all three.
        m_areas << area;
        m_lastNumbers.push_back(last);
        // The limit is shown in the area's own base: a last number of 255 reads X(0~377) but
        // D(0~255).
        m_pArea->addItem(IsOctalArea(area) ? QString::asprintf("%s(0~%o)", name, unsigned(last))
                                           : QString::asprintf("%s(0~%d)", name, last),
                         last);
    }
    m_pArea->addItem(Text("1009"), 0);
    for (int axis = 0; axis < 64; ++axis)
        m_pAxis->addItem(QString::asprintf("Axis%d", axis));
    // Entries follow the order of AxisParameters(), so the list index is also the index into that
    // table.
    for (const tagAxisParameter& param : AxisParameters())
        m_pParam->addItem(QString::fromLatin1(param.name));
    m_pAxis->setCurrentIndex(0);
    m_pParam->setCurrentIndex(0);
    ShowColour();

    // The selection from the record's name: its letters before the first digit.
    const QString name = m_record.strName;
    // Splits the name at its first digit: SM400 gives SM and 400, AXIS3 gives AXIS and 3.
    qsizetype digit = 0;
    while (digit < name.size() && !name[digit].isDigit())
        ++digit;
    const QString prefix = digit < name.size() ? name.left(digit) : QString();
    const QString rest = digit < name.size() ? name.mid(digit) : name;
    if (prefix.compare(QLatin1String("AXIS"), Qt::CaseInsensitive) == 0) {
        m_pArea->setCurrentIndex(int(m_areas.size()));
        // Holds the axis within the 64 entries listed above; a parameter code that is not in the
        // table selects the first one.
        m_pAxis->setCurrentIndex(std::clamp(rest.toInt(), 0, 63));
        m_pParam->setCurrentIndex(std::max(0, AxisParameterIndex(m_record.wAxisParam)));
    } else {
        int found = -1;
        for (int i = 0; i < m_areas.size() && found < 0; ++i) {
            if (m_pArea->itemText(i).startsWith(prefix, Qt::CaseInsensitive))
                found = i;
        }
        // An area that is not listed falls back to the first entry with number 0, so a number
        // meant for another area is not carried over.
        m_pArea->setCurrentIndex(std::max(found, 0));
        m_strNumber = found >= 0 ? rest : QStringLiteral("0");
        m_pAddress->setText(m_strNumber);
    }
    // Must run before the type is chosen below, because it fills the type list.
    OnAreaChanged();
    const int type = int(m_record.dwDataType);
    // Both 32-bit integer types are offered as DINT, and any type not named here as INT.
    const QString typeText = type == ZQM_DATA_BOOL                             ? QStringLiteral("BOOL")
                             : type == ZQM_DATA_DWORD || type == ZQM_DATA_DINT ? QStringLiteral("DINT")
                             : type == ZQM_DATA_REAL                           ? QStringLiteral("REAL")
                                                                               : QStringLiteral("INT");
    // If the area does not offer the record's type, the selection made by RefreshTypeList stays.
    for (int i = 0; i < m_pType->count(); ++i) {
        if (m_pType->itemText(i).startsWith(typeText)) {
            m_pType->setCurrentIndex(i);
            break;
        }
    }
    return true;
}

// An area needs the address field, an axis the two axis lists; one set is hidden while the other
// shows.
void CElemSelectDlg::OnAreaChanged() {
    const bool axis = IsAxisEntry();
    m_pAddressLabel->setVisible(!axis);
    m_pAddress->setVisible(!axis);
    m_pAxisLabel->setVisible(axis);
    m_pAxis->setVisible(axis);
    m_pParamLabel->setVisible(axis);
    m_pParam->setVisible(axis);
    RefreshTypeList();
}

void CElemSelectDlg::RefreshTypeList() {
    // Read before the list is cleared, so the user's type can be selected again if the new area
    // offers it too.
    const QString remembered = m_pType->currentText();
    m_pType->clear();
    if (IsAxisEntry()) {
        const int index = std::max(0, m_pParam->currentIndex());
        // An axis parameter has a fixed type, so the list gets that single entry.
        const int type = AxisParameters()[index].type;
        m_pType->addItem(type == ZQM_DATA_DWORD || type == ZQM_DATA_DINT ? QStringLiteral("DINT")
                                                                         : QStringLiteral("INT"));
        m_pType->setCurrentIndex(0);
        return;
    }
    const QString area = m_areas.value(m_pArea->currentIndex());
    QStringList types;
    // Counters get all four types here, since the number is not known yet; OnOK fits the type to
    // it.
    if (area == u"C")
        types = {QStringLiteral("BOOL"), QStringLiteral("INT"), QStringLiteral("DINT"),
                 QStringLiteral("REAL")};
    else if (area == u"T")
        types = {QStringLiteral("BOOL"), QStringLiteral("INT")};
    else if (area == u"D" || area == u"R" || area == u"W")
        types = {QStringLiteral("INT"), QStringLiteral("DINT"), QStringLiteral("REAL")};
    else if (area == u"SD")
        types = {QStringLiteral("INT"), QStringLiteral("DINT")};
    else
        types = {QStringLiteral("BOOL")};
    m_pType->addItems(types);
    // Going from D to C keeps DINT. Going from D to T does not offer DINT, so the first entry,
    // BOOL, is selected.
    int select = 0;
    for (int i = 0; i < types.size() && !remembered.isEmpty(); ++i) {
        if (types[i].startsWith(remembered)) {
            select = i;
            break;
        }
    }
    m_pType->setCurrentIndex(select);
}

void CElemSelectDlg::ShowColour() {
    const QColor colour = ColorFromColorRef(m_record.dwColor);
    m_pColour->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

void CElemSelectDlg::OnColourButton() {
    // Cancelling the colour prompt returns nothing and leaves the record alone. A chosen colour
    // goes into the record at once, before OK.
    if (const auto colour = platform::PromptColour(QString(), ColorFromColorRef(m_record.dwColor))) {
        m_record.dwColor = ColorRefFromColor(*colour);
        ShowColour();
    }
}

// Builds name, type and parameter code anew from the controls. The base class's OnOK is reached
// just when the entry is valid, so a refused number leaves the dialog open and the record's name
// and type as they were.
void CElemSelectDlg::OnOK() {
    if (IsAxisEntry()) {
        const tagAxisParameter& param = AxisParameters()[std::max(0, m_pParam->currentIndex())];
        m_record.strName = QString::asprintf("AXIS%d", std::max(0, m_pAxis->currentIndex()));
        m_record.wAxisParam = param.code;
        // The type comes from the parameter table rather than from the list, so a DWORD parameter
        // stays DWORD although the list shows DINT.
        m_record.dwDataType = quint32(param.type);
        CScrollDialog::OnOK();
        return;
    }
    const int index = m_pArea->currentIndex();
    const QString area = m_areas.value(index);
    m_strNumber = m_pAddress->text();
    // For X and Y the text is octal: 17 is read as 15, which can be compared with the stored
    // limit.
    const qint64 number = LeadingNumber(m_strNumber, IsOctalArea(area) ? 8 : 10);
    // The index is tested first, because without a selection there is no limit to look up.
    if (index < 0 || number > m_lastNumbers[std::size_t(index)]) {
        platform::MessageBoxByKey(QStringLiteral("1020"), platform::MB_OK);
        m_pAddress->setFocus();
        m_pAddress->selectAll();
        return;
    }
    const QString typeText = m_pType->currentText();
    int type = typeText == u"BOOL"   ? ZQM_DATA_BOOL
               : typeText == u"DINT" ? ZQM_DATA_DINT
               : typeText == u"REAL" ? ZQM_DATA_REAL
                                     : ZQM_DATA_INT;
    // Counters from 200 on are 32 bits wide and those below are 16 bits. INT on C200 becomes DINT,
    // while DINT or REAL on C199 becomes INT; BOOL stays.
    if (area == u"C") {
        if (number >= 200 && type == ZQM_DATA_INT)
            type = ZQM_DATA_DINT;
        else if (number < 200 && (type == ZQM_DATA_DINT || type == ZQM_DATA_REAL))
            type = ZQM_DATA_INT;
    }
    // The name is made from the number and not from the typed text, so 012abc in area D gives D12.
    // In area X, 15 is written back as X17.
    m_record.strName = IsOctalArea(area) ? QString::asprintf("%s%llo", qPrintable(area), number)
                                         : QString::asprintf("%s%lld", qPrintable(area), number);
    m_record.dwDataType = quint32(type);
    // Clears the code that an earlier axis choice may have left in the record.
    m_record.wAxisParam = 0;
    CScrollDialog::OnOK();
}

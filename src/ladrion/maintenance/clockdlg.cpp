/*
 * Sets the controller's clock from six number fields, year to second. Each field is an edit that
 * holds the number and a spin that only steps it, and signals keep the pair together in both
 * directions. DoDataExchange moves the numbers between the edits and m_nFields, and OnSet checks
 * their ranges there before sending them. The field index is shared by the rules, the control id
 * tables and m_nFields, so their order must agree.
 */
#include "ladrion/maintenance/clockdlg.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/languagetext.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/core/texthelpers.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

namespace {

// What each field accepts (the day's upper end comes from the month) and the key of its refusal.
struct FieldRule {
    int low;
    int high;
    const char* refusalKey;
};
// Indexed by field, from year to second. The constructor takes the spin ranges from here and OnSet
// its limits, except for the day's upper end.
constexpr std::array<FieldRule, 6> kRules = {{{2000, 2099, "210616"},
                                              {1, 12, "210617"},
                                              {1, 31, "210618"},
                                              {0, 23, "210619"},
                                              {0, 59, "210620"},
                                              {0, 59, "210621"}}};

// An empty edit arrives here as 0 and so counts as a month of 31 days.
int MonthLength(int year, int month) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return g_fLeapYear(year) ? 29 : 28;
    default:
        return 31; // also for a month outside 1 to 12
    }
}

// A spin that shows its arrows only, as tall as its edit: the narrowest width whose arrows the style draws
// whole.
void FitArrows(QSpinBox* spin, int height) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = true;
    // Tries widths from half the height up and stops at the first where the up arrow lies inside
    // and is at least half the height wide. For a height of 24 it tries 12 to 95 and ends at 96 if
    // none fits.
    int width = height / 2;
    for (; width < 4 * height; ++width) {
        option.rect = QRect(0, 0, width, height);
        const QRect up =
            spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
        if (option.rect.contains(up) && up.width() >= height / 2)
            break;
    }
    spin->setFixedSize(width, height);
}

} // namespace

CSetZQMTimeDlg::CSetZQMTimeDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    // The id becomes the object name under which the control is looked up later. The widget comes
    // back as a plain QWidget, hence the casts at the calls.
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    QGroupBox* groups[2] = {static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_DATE_GROUP)),
                            static_cast<QGroupBox*>(named(new QGroupBox(client), IDC_TIME_GROUP))};
    QGridLayout* grids[2] = {new QGridLayout(groups[0]), new QGridLayout(groups[1])};
    for (int field = 0; field < 6; ++field) {
        QGroupBox* group = groups[field / 3];
        QGridLayout* grid = grids[field / 3];
        // Each field takes two columns, the edit and its spin, below a label that spans both.
        // Field 4 goes to the second group, columns 2 and 3.
        const int column = (field % 3) * 2;
        grid->addWidget(named(new QLabel(group), kLabel[size_t(field)]), 0, column, 1, 2);
        auto* edit = static_cast<QLineEdit*>(named(new QLineEdit(group), kEdit[size_t(field)]));
        // Limits typing to four digits; an empty field is still possible and is refused in
        // DoDataExchange.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_qs), edit));
        grid->addWidget(edit, 1, column);
        // The spin only steps: its own text stays hidden, the edit shows the number.
        auto* spin = static_cast<QSpinBox*>(named(new QSpinBox(group), kSpin[size_t(field)]));
        // Stepping past an end goes on at the other: month 12 steps up to 1.
        spin->setWrapping(true);
        spin->setRange(kRules[size_t(field)].low, kRules[size_t(field)].high);
        spin->setStyleSheet(u"QSpinBox { color: transparent; }"_qs);
        FitArrows(spin, edit->sizeHint().height());
        grid->addWidget(spin, 1, column + 1);
        // Setting the text from code does not emit textEdited, so this does not come back through
        // the connection below.
        connect(spin, &QSpinBox::valueChanged, this, [this, edit, field](int value) {
            edit->setText(QString::number(value));
            if (field == MONTH)
                UpdateDayRange();
        });
        connect(edit, &QLineEdit::textEdited, spin, [spin](const QString& text) {
            // The spin clamps what it is given, and its signal would write that back into the
            // edit. Typing the 2 of 2024 would set the spin to 2000 and replace the half-typed
            // year.
            const QSignalBlocker quiet(spin);
            spin->setValue(text.toInt());
        });
    }
    // Waits until the entry is finished, so a half-typed year or month does not change the day's
    // range.
    for (const int field : {YEAR, MONTH})
        connect(Edit(field), &QLineEdit::editingFinished, this, &CSetZQMTimeDlg::UpdateDayRange);

    auto* pcTime = static_cast<QPushButton*>(named(new QPushButton(client), IDC_PC_TIME));
    auto* set = static_cast<QPushButton*>(named(new QPushButton(client), IDC_SET));
    set->setDefault(true);
    auto* close = static_cast<QPushButton*>(named(new QPushButton(client), IDCANCEL));
    auto* fields = new QHBoxLayout;
    fields->addWidget(groups[0]);
    fields->addWidget(groups[1]);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pcTime);
    buttons->addStretch();
    buttons->addWidget(set);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    client->resize(client->sizeHint());

    connect(pcTime, &QPushButton::clicked, this, &CSetZQMTimeDlg::OnPcTime);
    connect(set, &QPushButton::clicked, this, &CSetZQMTimeDlg::OnSet);
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
}

QLineEdit* CSetZQMTimeDlg::Edit(int field) const {
    return static_cast<QLineEdit*>(GetDlgItem(kEdit[size_t(field)]));
}

QSpinBox* CSetZQMTimeDlg::Spin(int field) const {
    return static_cast<QSpinBox*>(GetDlgItem(kSpin[size_t(field)]));
}

bool CSetZQMTimeDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(g_StrTrimBracket(Text("479")));
    const std::pair<int, const char*> texts[] = {{IDC_DATE_GROUP, "469"},
                                                 {IDC_TIME_GROUP, "470"},
                                                 {IDC_PC_TIME, "477"},
                                                 {IDC_SET, "478"},
                                                 {IDCANCEL, "174"}};
    // Apart from the two groups every id in the list is a push button, which the cast relies on.
    for (const auto& [id, key] : texts) {
        QWidget* control = GetDlgItem(id);
        if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(Text(key));
        else
            static_cast<QPushButton*>(control)->setText(Text(key));
    }
    // The captions have consecutive keys: field 0 takes 471, field 5 takes 476.
    for (int field = 0; field < 6; ++field)
        static_cast<QLabel*>(GetDlgItem(kLabel[size_t(field)]))
            ->setText(g_language.GetString(QString::number(471 + field)));
    // Must come before UpdateDayRange, which reads the year and month from the edits.
    DoDataExchange(false);
    UpdateDayRange();
    return true;
}

// Loading fills both the edit and the spin of each field. Saving stops at the first text that is
// not a number, with the earlier fields already stored; it does not check ranges, which is left to
// OnSet.
bool CSetZQMTimeDlg::DoDataExchange(bool saveAndValidate) {
    for (int field = 0; field < 6; ++field) {
        QLineEdit* edit = Edit(field);
        if (!saveAndValidate) {
            edit->setText(QString::number(m_nFields[size_t(field)]));
            // Without the blocker a value outside the spin's range would be clamped and written
            // over the edit's text.
            const QSignalBlocker quiet(Spin(field));
            Spin(field)->setValue(m_nFields[size_t(field)]);
            continue;
        }
        bool number = false;
        const int value = edit->text().toInt(&number);
        if (!number) {
            platform::MessageBoxByKey(u"210622"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        m_nFields[size_t(field)] = value;
    }
    return true;
}

void CSetZQMTimeDlg::UpdateDayRange() {
    const int length = MonthLength(Edit(YEAR)->text().toInt(), Edit(MONTH)->text().toInt());
    // Shortening the range can clamp the spin, as from 31 to 30 when April is entered. With its
    // signal blocked the edit keeps 31, and OnSet refuses it if it is still there.
    const QSignalBlocker quiet(Spin(DAY));
    Spin(DAY)->setRange(1, length);
}

void CSetZQMTimeDlg::OnPcTime() {
    // The time is read once, so all six values belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const int values[] = {now.date().year(), now.date().month(),  now.date().day(),
                          now.time().hour(), now.time().minute(), now.time().second()};
    for (int field = 0; field < 6; ++field)
        Edit(field)->setText(QString::number(values[field]));
}

void CSetZQMTimeDlg::Refuse(int field, const QString& text) {
    platform::ShowMessageBox(text, platform::MB_OK | platform::MB_ICONWARNING);
    Edit(field)->setFocus();
    Edit(field)->selectAll();
}

void CSetZQMTimeDlg::OnSet() {
    if (!DoDataExchange(true))
        return;
    // The loop checks the month before the day, so a month outside 1 to 12 is refused first and
    // its default length of 31 is never used as a limit.
    const int monthLength = MonthLength(m_nFields[YEAR], m_nFields[MONTH]);
    for (int field = 0; field < 6; ++field) {
        const FieldRule& rule = kRules[size_t(field)];
        const int high = field == DAY ? monthLength : rule.high;
        const int value = m_nFields[size_t(field)];
        if (value >= rule.low && value <= high)
            continue;
        const QString text = Text(rule.refusalKey);
        // Only the day's text takes the month's length: day 30 in February 2023 is refused with
        // 28.
        Refuse(field, field == DAY ? platform::FormatText(text, monthLength) : text);
        return;
    }
    tagZQMTime time;
    // The values have passed their ranges, at most 2099, so they fit 16 bits.
    time.wYear = std::uint16_t(m_nFields[YEAR]);
    time.wMonth = std::uint16_t(m_nFields[MONTH]);
    time.wDay = std::uint16_t(m_nFields[DAY]);
    time.wHour = std::uint16_t(m_nFields[HOUR]);
    time.wMinute = std::uint16_t(m_nFields[MINUTE]);
    time.wSecond = std::uint16_t(m_nFields[SECOND]);
    // When the clock could not be set, the dialog stays open with its entries.
    if (theApp.GetMainFrame()->SetPLCClock(&time, true))
        CScrollDialog::OnOK();
}

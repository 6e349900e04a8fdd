/*
 * Builds the input filter pages of the system block and writes accepted entries into the section
 * each page was given. CInputFilterPage shows one or two groups as lists or edits, depending on
 * the filter mode, while CInputFilterTimesPage shows eight edits whose highest value, default and
 * unit come from its derived classes. On OK both pass their fields through CheckedValue, which
 * refuses an empty or out-of-range one and brings the page to the front. Values are stored one by
 * one, so a refusal leaves the earlier ones already changed. The sections are held by reference
 * and must outlive the pages.
 */
#include "ladrion/sysblock/inputfilterpage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The leading decimal number of the text (0 when it has none); nothing for an empty text.
std::optional<qint64> LeadingNumber(const QString& text) {
    // Empty is kept apart from text without a number, because CheckedValue has a separate message
    // for it. 12ab gives 12 and abc gives 0.
    if (text.isEmpty())
        return std::nullopt;
    qsizetype end = 0;
    while (end < text.size() && (text[end].isDigit() || (end == 0 && (text[0] == u'-' || text[0] == u'+'))))
        ++end;
    bool ok = false;
    // Twelve characters always fit a qint64. A run of twenty nines is cut to twelve and refused as
    // too big; uncut, the conversion would fail and the entry would count as 0.
    const qint64 value = text.left(qMin<qsizetype>(end, 12)).toLongLong(&ok);
    return ok ? value : 0;
}

// Refuses an empty field or one outside 0..highest on the page, as every filter page does.
std::optional<qint64> CheckedValue(CPropertyPage* page, QWidget* field, const QString& text, int highest) {
    const std::optional<qint64> value = LeadingNumber(text);
    if (value && *value >= 0 && *value <= highest)
        return value;
    // The refused field may be on a page that is not showing, so the page comes forward before the
    // message.
    page->BringToFront();
    if (!value)
        RefuseField(field, {}, "210494");
    else
        RefuseField(field, {}, "210365", 0, highest);
    return std::nullopt;
}

} // namespace

QStringList FilterChoices(quint16 filterMode) {
    // The texts must be plain decimal numbers: OnInitDialog finds the stored value by its text,
    // and ReadField turns the chosen text back into a number.
    QStringList choices{u"0"_qs, u"2"_qs, u"4"_qs, u"8"_qs, u"16"_qs, u"32"_qs, u"64"_qs};
    if (filterMode == 3)
        choices << u"128"_qs;
    return choices;
}

// The filter mode is copied here, so a later change in the hub does not reach an open page.
CInputFilterPage::CInputFilterPage(const CDataManageCenter& hub, tagNumberFilter& section)
    : CPropertyPage(SysText("210778")), m_section(section), m_wMode(hub.GetFilterMode()) {}

void CInputFilterPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const struct {
        int label, edit, spin, combo, unit;
        const char* key;
    } groups[2] = {{2388, IDC_FIRST_EDIT, 1078, IDC_FIRST_COMBO, 0, "360"},
                   {1413, IDC_SECOND_EDIT, 1079, IDC_SECOND_COMBO, 1414, "361"}};
    const quint8 stored[2] = {m_section.byConst1, m_section.byConst2};
    // Mode 1 shows two lists, mode 2 one edit, mode 3 one list and mode 4 two edits. OnDefault and
    // OnOK split the modes in the same way and have to follow a change here.
    const bool lists = m_wMode == 1 || m_wMode == 3;
    const bool edits = m_wMode == 2 || m_wMode == 4;
    const bool secondShown = m_wMode != 2 && m_wMode != 3;
    for (int g = 0; g < 2; ++g) {
        auto* label = WithControlId(new QLabel(SysText(groups[g].key), this), groups[g].label);
        grid->addWidget(label, g, 0);
        // OnOK checks the edits against the same highest value of 60.
        m_edits[size_t(g)] = AddEditWithSpin(grid, g, 1, groups[g].edit, groups[g].spin, 2, 0, 60);
        AcceptDigitsOnly(m_edits[size_t(g)]);
        m_combos[size_t(g)] = WithControlId(new QComboBox(this), groups[g].combo);
        grid->addWidget(m_combos[size_t(g)], g, 2);
        auto* unit = new QLabel(SysText("3963003"), this);
        if (groups[g].unit)
            WithControlId(unit, groups[g].unit);
        grid->addWidget(unit, g, 3);
        // The edit and the list take the same place: the mode decides which one shows.
        m_combos[size_t(g)]->setVisible(!edits);
        m_edits[size_t(g)]->setVisible(!lists);
        SpinOf(m_edits[size_t(g)])->setVisible(!lists);
        // Has to come after the visibility calls above, which would show the second edit or list
        // again.
        if (g == 1 && !secondShown)
            for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_edits[1]),
                               static_cast<QWidget*>(SpinOf(m_edits[1])), static_cast<QWidget*>(m_combos[1]),
                               static_cast<QWidget*>(unit)})
                w->hide();
        if (lists) {
            m_combos[size_t(g)]->addItems(FilterChoices(m_wMode));
            // A stored value missing from the list, such as 5, selects nothing. The list's text is
            // then empty, and OnOK refuses it until an entry is chosen.
            m_combos[size_t(g)]->setCurrentIndex(m_combos[size_t(g)]->findText(QString::number(stored[g])));
        } else if (edits) {
            m_edits[size_t(g)]->setText(QString::number(stored[g]));
        }
    }
    grid->setColumnStretch(4, 1);
    auto* note = WithControlId(new QLabel(SysText("352"), this), 2389);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    layout->addStretch();
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
}

// Changes the controls only; the section keeps its values until OnOK. A hidden second group is set
// too, without effect, as OnOK stores 0 for it.
void CInputFilterPage::OnDefault() {
    for (size_t g = 0; g < 2; ++g) {
        if (m_wMode == 1 || m_wMode == 3)
            m_combos[g]->setCurrentIndex(m_combos[g]->findText(u"8"_qs));
        else if (m_wMode == 2 || m_wMode == 4)
            m_edits[g]->setText(u"10"_qs);
    }
}

bool CInputFilterPage::ReadField(QWidget* field, int highest, quint8& value) {
    auto* combo = qobject_cast<QComboBox*>(field);
    // Callers may pass only a list or a line edit, since whatever is not a list is cast to a line
    // edit without a check.
    const QString text = combo ? combo->currentText() : static_cast<QLineEdit*>(field)->text();
    const std::optional<qint64> checked = CheckedValue(this, field, text, highest);
    if (checked)
        value = quint8(*checked);
    return checked.has_value();
}

bool CInputFilterPage::OnOK() {
    UpdateData(true);
    switch (m_wMode) {
    case 1:
        // When the first list is refused, the second is not looked at, so the user gets one
        // message at a time.
        return ReadField(m_combos[0], 255, m_section.byConst1) &&
               ReadField(m_combos[1], 255, m_section.byConst2);
    case 3:
        if (!ReadField(m_combos[0], 255, m_section.byConst1))
            return false;
        // The second group is hidden in this mode and is cleared, but only once the first has been
        // accepted.
        m_section.byConst2 = 0;
        return true;
    case 2:
        if (!ReadField(m_edits[0], 60, m_section.byConst1))
            return false;
        m_section.byConst2 = 0;
        return true;
    case 4:
        // The first group is kept before the second is looked at.
        return ReadField(m_edits[0], 60, m_section.byConst1) && ReadField(m_edits[1], 60, m_section.byConst2);
    default:
        return true; // a filter this page does not know: nothing to store
    }
}

// The default text is copied, but the unit key is kept as a pointer and read in OnInitDialog, so
// it must live that long. The derived classes pass string literals.
CInputFilterTimesPage::CInputFilterTimesPage(tagNumberFilter3& section, int highest, const char* defaultText,
                                             const char* unitKey)
    : CPropertyPage(SysText("210778")), m_section(section), m_nHighest(highest),
      m_strDefault(QString::fromLatin1(defaultText)), m_pUnitKey(unitKey) {}

void CInputFilterTimesPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int input = 0; input < 8; ++input) {
        // Fills downwards, four inputs to a column block: X5 goes to row 1, column 4, with its
        // edit and unit in columns 5 and 6.
        grid->addWidget(new QLabel(u"X"_qs + QString::number(input) + u':', this), input % 4,
                        4 * (input / 4));
        auto* edit = WithControlId(new QLineEdit(QString::number(m_section.wConst[size_t(input)]), this),
                                   IDC_X0 + input);
        // Five characters are enough for 60000, the highest value a derived page sets.
        edit->setMaxLength(5);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(u'0') * 7 + 8);
        m_edits[size_t(input)] = edit;
        grid->addWidget(edit, input % 4, 4 * (input / 4) + 1);
        grid->addWidget(new QLabel(SysText(m_pUnitKey), this), input % 4, 4 * (input / 4) + 2);
    }
    grid->setColumnMinimumWidth(3, 16); // the two columns of inputs apart
    grid->setColumnStretch(7, 1);
    auto* note = WithControlId(new QLabel(SysText("352"), this), 2388);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    layout->addStretch();
    connect(defaults, &QPushButton::clicked, this, [this] {
        // Reaches disabled edits too, so the default also goes into X6 and X7 when
        // CInputFilterPage3 has locked them.
        for (QLineEdit* edit : m_edits)
            edit->setText(m_strDefault);
    });
}

bool CInputFilterTimesPage::OnOK() {
    UpdateData(true);
    // Each accepted input is kept before the next is looked at, disabled inputs included.
    for (size_t input = 0; input < m_edits.size(); ++input) {
        const std::optional<qint64> value =
            CheckedValue(this, m_edits[input], m_edits[input]->text(), m_nHighest);
        if (!value)
            return false;
        // Fits in 16 bits as long as the highest value stays at or below 65535; the pages use 60
        // and 60000.
        m_section.wConst[input] = quint16(*value);
    }
    return true;
}

CInputFilterPage3::CInputFilterPage3(const CDataManageCenter& hub, tagNumberFilter3& section)
    : CInputFilterTimesPage(section, 60, "8", "3963003"), m_wMode(hub.GetFilterMode()) {}

void CInputFilterPage3::OnInitDialog() {
    // The base call comes first because it creates the edits; until then Edit returns null.
    CInputFilterTimesPage::OnInitDialog();
    // Mode 101 has fixed filters on X6 and X7.
    for (int input : {6, 7})
        Edit(input)->setEnabled(m_wMode != 101);
}

// With steps of 0.25 us, the highest value of 60000 stands for 15 ms.
CInputFilterPage4::CInputFilterPage4(tagNumberFilter3& section)
    : CInputFilterTimesPage(section, 60000, "0", "3963004") {}

/*
 * Edits the battery-backed ranges of six elements, two groups of start and count for each.
 * SaveAreaLimit turns the save area mode and a group into limits and three flags: enabled opens a
 * row for editing, checked has CheckRange test it, stored links it to the record. Values go from
 * the section to m_start and m_count and through DoDataExchange to the edits and back. OnOK checks
 * the single ranges, then the total of SaveAreaWords against SaveAreaCapacity, and writes the
 * section last.
 */
#include "ladrion/sysblock/saveareapage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using G = tagBatterySaveElemAddr;

// The rows as the page shows and checks them.
constexpr SaveGroup kElementOrder[][2] = {{G::M1, G::M2}, {G::S1, G::S2}, {G::D1, G::D2},
                                          {G::C1, G::C2}, {G::T1, G::T2}, {G::R1, G::R2}};

// Half a group's number is its element: C2 is 5, and 5 / 2 = 2 gives C. The page order in
// kElementOrder differs and cannot index these letters.
QChar Letter(SaveGroup group) {
    static const char letters[] = "MSCTDR"; // record order: M, S, C, T, D, R
    return QChar::fromLatin1(letters[group / 2]);
}

bool IsR(SaveGroup group) {
    return group == G::R1 || group == G::R2;
}

} // namespace

// Half the group's number picks the element, its parity the first or second range. The first
// ranges of M, S, C, D and R keep all three flags in every mode.
SaveRangeLimit SaveAreaLimit(quint16 mode, SaveGroup group) {
    const bool small = mode == 1 || mode == 4;
    const bool handled = mode >= 1 && mode <= 5;
    // Modes 2 and 3, and the modes the page does not know, which take their limits.
    const bool wide = !small && mode != 5;
    const bool second = group % 2 == 1;
    SaveRangeLimit limit;
    limit.enabled = limit.stored = limit.checked = true;
    switch (group / 2) {
    case 0:
        limit.highest = wide ? 10239 : 2047;
        break;
    case 1:
        limit.highest = wide ? 4095 : 1023;
        break;
    case 2:
        // Small modes have one counter range, 0 to 263; the others split it at 200, so their first
        // range ends at 199.
        limit.highest = second || small ? 263 : 199;
        break;
    case 3:
        limit.highest = wide ? 511 : 255;
        break;
    case 4:
        limit.highest = 7999;
        break;
    default:
        limit.highest = 32767;
        break;
    }
    limit.startHighest = limit.spinStartHighest = limit.highest;
    // One more than the highest number, since a range from 0 to 2047 counts 2048 elements.
    limit.countHighest = limit.spinCountHighest = limit.highest + 1;
    if (group == G::C2 && !small) {
        // 200 + 64 - 1 = 263, so 64 counters are the most the second range can hold.
        limit.startLowest = limit.spinStartLowest = 200;
        limit.countHighest = limit.spinCountHighest = 64;
    } else if (group == G::C2) {
        // Only the spin limits change here; the row itself is disabled in small modes by the flags
        // below.
        limit.spinStartHighest = 255;
        limit.spinCountHighest = 256;
    }
    // Built after the counter case so that C2 shows (200-263) in the modes that split the
    // counters.
    limit.rangeText = QStringLiteral("(%1-%2)").arg(limit.startLowest).arg(limit.highest);
    if (group == G::T1 || group == G::T2) {
        // T can be edited and is checked in modes 2 and 3. Mode 5 still loads and saves it, but
        // with its rows disabled; the remaining modes leave its record alone.
        limit.enabled = limit.checked = wide && handled;
        limit.stored = handled && !small;
    } else if (second && !IsR(group)) {
        // The second ranges of M, S, C and D are in use in modes 2, 3 and 5 only.
        limit.enabled = limit.stored = limit.checked = handled && !small;
    } else if (second && small) {
        limit.enabled = false; // R's second group: kept and checked, not edited
    }
    return limit;
}

// Counted in words, to compare with SaveAreaWords; the default covers mode 1 and unlisted modes.
quint32 SaveAreaCapacity(quint16 mode) {
    switch (mode) {
    case 2:
        return 9785;
    case 3:
        return 42553;
    case 4:
        return 2000;
    case 5:
        return 41305;
    default:
        return 2500;
    }
}

// M, S, C and T cost one bit per element, and D, R and T one word, so T appears in both sums. The
// small defaults of OnDefault come to 140 words for D, 28 * 2 = 56 for C and (328 + 15) / 16 = 21
// for the bits, 217 in all.
qint64 SaveAreaWords(const std::array<qint64, SaveGroup::GROUPS>& starts,
                     const std::array<qint64, SaveGroup::GROUPS>& counts) {
    qint64 bits = 0;
    for (SaveGroup g : {G::M1, G::M2, G::S1, G::S2, G::C1, G::C2, G::T1, G::T2})
        bits += counts[g];
    qint64 words = 0;
    for (SaveGroup g : {G::D1, G::D2, G::R1, G::R2, G::T1, G::T2})
        words += counts[g];
    words += 2 * counts[G::C2];
    // Counters up to C199 are 16-bit, those above 32-bit.
    const qint64 narrow = qBound<qint64>(
        0, qMin<qint64>(starts[G::C1] + counts[G::C1] - 1, 199) - starts[G::C1] + 1, counts[G::C1]);
    // Twenty counters from C190 end at C209: 10 narrow ones take 10 words and 10 wide ones 20. For
    // a start above C199 the bound turns the negative difference into 0 narrow ones.
    words += narrow + 2 * (counts[G::C1] - narrow);
    return words + (bits + 15) / 16;
}

const CSaveAreaPage::RangeIds& CSaveAreaPage::IdsOf(SaveGroup group) {
    // Indexed by SaveGroup, so the lines must keep the record order.
    static const RangeIds ids[SaveGroup::GROUPS] = {
        {2391, 1052, 1143, 1056, 1144, 1054}, {2399, 1053, 1145, 1057, 1146, 1055}, // M
        {2392, 1058, 1147, 1059, 1148, 1062}, {2400, 1060, 1149, 1061, 1150, 1063}, // S
        {2394, 1064, 1151, 1065, 1152, 1068}, {2402, 1066, 1153, 1067, 1154, 1069}, // C
        {2395, 1070, 1155, 1071, 1156, 1088}, {2403, 1073, 1157, 1074, 1158, 1075}, // T
        {2393, 1077, 1159, 1078, 1160, 1082}, {2401, 1080, 1161, 1081, 1162, 1083}, // D
        {1899, 1072, 1163, 1076, 1164, 1089}, {1900, 1079, 1165, 1084, 1166, 1085}, // R
    };
    return ids[group];
}

// The section is held by reference and must outlive the page; the mode and the R flag are read
// once, here.
CSaveAreaPage::CSaveAreaPage(const CDataManageCenter& hub, tagBatterySaveElemAddr& section)
    : CPropertyPage(SysText("210776")), m_section(section), m_wMode(hub.GetSaveAreaMode()),
      m_bSaveR(hub.IsBatterySaveR() != 0) {}

void CSaveAreaPage::OnInitDialog() {
    auto* layout = new QVBoxLayout(this);
    const QString rowFormat = SysText("350");
    const struct {
        int box;
        const char* title;
        int headings[3];
    } groups[2] = {{2158, "345", {2388, 2389, 2390}}, {2159, "346", {2396, 2397, 2398}}};
    for (int second = 0; second < 2; ++second) {
        auto* box = WithControlId(new QGroupBox(SysText(groups[second].title), this), groups[second].box);
        auto* grid = new QGridLayout(box);
        const char* headingKeys[] = {"347", "348", "349"};
        for (int column = 0; column < 3; ++column)
            grid->addWidget(
                WithControlId(new QLabel(SysText(headingKeys[column]), box), groups[second].headings[column]),
                0, column);
        int row = 1;
        for (const auto& element : kElementOrder) {
            const SaveGroup group = element[second];
            const RangeIds& ids = IdsOf(group);
            const SaveRangeLimit limit = SaveAreaLimit(m_wMode, group);
            // M and R need five digits, as their counts reach 10240 and 32768; the rest fit in
            // four.
            const int length = group / 2 == 0 || IsR(group) ? 5 : 4;
            grid->addWidget(WithControlId(new QLabel(platform::FormatText(rowFormat, QString(Letter(group))) +
                                                         u' ' + limit.rangeText,
                                                     box),
                                          ids.label),
                            row, 0);
            m_startEdits[group] = AddEditWithSpin(grid, row, 1, ids.start, ids.startSpin, length,
                                                  limit.spinStartLowest, limit.spinStartHighest);
            m_countEdits[group] =
                AddEditWithSpin(grid, row, 2, ids.count, ids.countSpin, length, 0, limit.spinCountHighest);
            auto* clear = WithControlId(new QPushButton(SysText("351"), box), ids.clear);
            grid->addWidget(clear, row, 3);
            // group is captured by value because the loop variable is gone when the button is
            // clicked.
            connect(clear, &QPushButton::clicked, this, [this, group] { OnClear(group); });
            for (int id : {ids.start, ids.startSpin, ids.count, ids.countSpin, ids.clear})
                box->findChild<QWidget*>(QString::number(id))->setEnabled(limit.enabled);
            // R rows are hidden rather than left out, as DoDataExchange goes through the edits of
            // every group.
            if (IsR(group) && !m_bSaveR)
                for (int id : {ids.label, ids.start, ids.startSpin, ids.count, ids.countSpin, ids.clear})
                    box->findChild<QWidget*>(QString::number(id))->hide();
            ++row;
        }
        layout->addWidget(box);
    }
    auto* bottom = new QHBoxLayout;
    auto* note = WithControlId(new QLabel(SysText("352"), this), 2404);
    note->setWordWrap(true);
    bottom->addWidget(note, 1);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    bottom->addWidget(defaults);
    layout->addLayout(bottom);
    layout->addStretch();
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });

    // Groups that are skipped here keep their initial members. The start of C2 is raised from 0
    // afterwards because CheckRange would refuse anything below 200.
    for (int g = 0; g < SaveGroup::GROUPS; ++g) {
        const SaveGroup group = SaveGroup(g);
        if (!SaveAreaLimit(m_wMode, group).stored || (IsR(group) && !m_bSaveR))
            continue;
        m_start[g] = m_section.pairs[g].wStart;
        m_count[g] = m_section.pairs[g].wCount;
    }
    // A second counter range that was never set starts at its first allowed counter.
    if (SaveAreaLimit(m_wMode, G::C2).stored && m_start[G::C2] == 0)
        m_start[G::C2] = 200;
    DoDataExchange(false);
}

bool CSaveAreaPage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    for (const auto& element : kElementOrder)
        for (SaveGroup group : element) {
            // R stays in 32 bits: its count may be 32768, one more than a qint16 holds.
            if (IsR(group)) {
                dx.Number(m_startEdits[group], m_start[group]).Number(m_countEdits[group], m_count[group]);
                continue;
            }
            // The other elements travel as 16-bit numbers.
            qint16 start = qint16(m_start[group]);
            qint16 count = qint16(m_count[group]);
            dx.Number(m_startEdits[group], start).Number(m_countEdits[group], count);
            m_start[group] = start;
            m_count[group] = count;
        }
    return dx.Ok();
}

// Changes only the edits; the members follow when OnOK reads them. C2 goes back to 200, its lowest
// allowed start.
void CSaveAreaPage::OnClear(SaveGroup group) {
    m_startEdits[group]->setText(group == G::C2 ? u"200"_qs : u"0"_qs);
    m_countEdits[group]->setText(u"0"_qs);
    m_startEdits[group]->setFocus();
}

// An unlisted mode has no defaults and changes nothing. The reset also covers groups whose rows
// are disabled, so T in mode 5 becomes zero and is stored that way on OK.
void CSaveAreaPage::OnDefault() {
    const bool small = m_wMode == 1 || m_wMode == 4;
    if (!small && (m_wMode < 2 || m_wMode > 5))
        return;
    m_start.fill(0);
    m_count.fill(0);
    if (small) {
        const struct {
            SaveGroup group;
            qint32 start, count;
        } defaults[] = {{G::M1, 1280, 200}, {G::S1, 256, 100}, {G::C1, 236, 28}, {G::D1, 5120, 140}};
        // The counter default ends exactly at the last counter: 236 + 28 - 1 = 263.
        for (const auto& d : defaults) {
            m_start[d.group] = d.start;
            m_count[d.group] = d.count;
        }
    } else {
        m_start[G::C2] = 200;
    }
    DoDataExchange(false);
}

// Tests the start, then the count, then the end of the range, and reports only the first that
// fails. It works on the members, so the edits must have been read before.
bool CSaveAreaPage::CheckRange(SaveGroup group) {
    const SaveRangeLimit limit = SaveAreaLimit(m_wMode, group);
    const QString prefix = QString(Letter(group)) + u':';
    const qint32 start = m_start[group];
    const qint32 count = m_count[group];
    QLineEdit* field = nullptr;
    if (start < limit.startLowest || start > limit.startHighest)
        field = m_startEdits[group];
    else if (count < 0 || count > limit.countHighest)
        field = m_countEdits[group];
    if (field) {
        // The page comes to the front first, so that the field that gets the focus is in view.
        BringToFront();
        RefuseField(field, prefix, "210365", field == m_startEdits[group] ? limit.startLowest : 0,
                    field == m_startEdits[group] ? limit.startHighest : limit.countHighest);
        return false;
    }
    // C2 from 250 with 20 counters would end at 269, past 263; the message then names 263 - 250 +
    // 1 = 14 as the most. A count of 0 passes with any allowed start.
    if (qint64(start) + count - 1 > limit.highest) {
        BringToFront();
        RefuseField(m_countEdits[group], prefix, "210303", limit.highest - start + 1);
        return false;
    }
    return true;
}

bool CSaveAreaPage::OnOK() {
    if (!UpdateData(true))
        return false;
    for (const auto& element : kElementOrder)
        for (SaveGroup group : element)
            if (SaveAreaLimit(m_wMode, group).checked && !CheckRange(group))
                return false;
    std::array<qint64, SaveGroup::GROUPS> starts{}, counts{};
    std::copy(m_start.begin(), m_start.end(), starts.begin());
    std::copy(m_count.begin(), m_count.end(), counts.begin());
    const qint64 total = SaveAreaWords(starts, counts);
    // Ranges can pass one by one and still not fit: R alone may count 32768 words, while mode 2
    // holds 9785.
    const quint32 capacity = SaveAreaCapacity(m_wMode);
    if (total > capacity) {
        BringToFront();
        platform::MessageBoxByKey(u"77"_qs, platform::MB_OK, capacity, total);
        return false;
    }
    // Reached only after all checks, so a refused OK leaves the section unchanged. R is emptied
    // when it is not saved, while other groups that are not stored keep what the record had.
    for (int g = 0; g < SaveGroup::GROUPS; ++g) {
        const SaveGroup group = SaveGroup(g);
        if (IsR(group))
            m_section.pairs[g] =
                m_bSaveR ? tagSavePair{quint16(m_start[g]), quint16(m_count[g])} : tagSavePair{};
        else if (SaveAreaLimit(m_wMode, group).stored)
            m_section.pairs[g] = {quint16(m_start[g]), quint16(m_count[g])};
    }
    return true;
}

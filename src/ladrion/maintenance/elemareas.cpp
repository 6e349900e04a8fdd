/*
 * Builds and runs the rows for the areas D, M, R and W on behalf of dialogs that pass themselves
 * in. It keeps no state: the id tables, the letters and the caller's arrays share one index from 0
 * to 3. AddRows must have made the controls before the other row functions fetch them by id and
 * use them unchecked. AreaLasts then supplies the last addresses, InitRows sets the rows up,
 * ExchangeRows moves the values, CheckRows tests the typed text and FillRanges produces the final
 * ranges. A last address of 0 means throughout that the model lacks the area.
 */
#include "ladrion/maintenance/elemareas.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/modelrecords.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace elemareas {

namespace {
constexpr std::uint32_t kVarAreaStart = 0xE000000;
} // namespace

void AddRows(QGridLayout* layout, QWidget* parent, int firstRow) {
    const auto named = [](QWidget* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    for (size_t area = 0; area < 4; ++area) {
        const int row = firstRow + int(area);
        layout->addWidget(named(new QCheckBox(parent), kAreaBox[area]), row, 0);
        auto* first = static_cast<QLineEdit*>(named(new QLineEdit(parent), kAreaFirst[area]));
        auto* last = static_cast<QLineEdit*>(named(new QLineEdit(parent), kAreaLast[area]));
        // The pattern limits the length, not the value: 9999999999 has ten digits and can be
        // typed, but does not fit in 32 bits. CheckRows refuses that, and an empty edit too. The
        // edit is the validator's parent and deletes it.
        for (QLineEdit* edit : {first, last})
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_qs), edit));
        layout->addWidget(first, row, 1);
        layout->addWidget(named(new QLabel(u"-"_qs, parent), kAreaDash[area]), row, 2);
        layout->addWidget(last, row, 3);
        layout->addWidget(named(new QLabel(u"(0-0)"_qs, parent), kAreaHint[area]), row, 4);
    }
}

QGroupBox* AddPartsGroup(QWidget* parent, int groupId, std::initializer_list<int> boxIds, int columns) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(QString::number(groupId));
    auto* layout = new QGridLayout(group);
    int index = 0;
    for (const int id : boxIds) {
        auto* box = new QCheckBox(group);
        box->setObjectName(QString::number(id));
        // Fills row by row: with two columns the fourth box has index 3 and lands in row 1, column
        // 1. The column count must not be 0.
        layout->addWidget(box, index / columns, index % columns);
        ++index;
    }
    return group;
}

// Writes captions and hints straight to the controls, but the ranges just to the caller's arrays.
// The caller has to load them with ExchangeRows before the edits show them.
void InitRows(CScrollDialog& dialog, const Addresses& areaLast, Addresses& first, Addresses& last) {
    const QString format = g_language.GetString(u"350"_qs);
    for (size_t area = 0; area < 4; ++area) {
        static_cast<QCheckBox*>(dialog.GetDlgItem(kAreaBox[area]))
            ->setText(platform::FormatText(format, QString::fromLatin1(kAreaLetters[area])));
        first[area] = 0;
        last[area] = areaLast[area];
        static_cast<QLabel*>(dialog.GetDlgItem(kAreaHint[area]))->setText(u"(0-%1)"_qs.arg(areaLast[area]));
        // The controls of an absent area are hidden, not left out, so the other functions can
        // still fetch them.
        for (const int id :
             {kAreaBox[area], kAreaFirst[area], kAreaLast[area], kAreaHint[area], kAreaDash[area]})
            dialog.GetDlgItem(id)->setVisible(areaLast[area] != 0);
    }
}

void ExchangeRows(CScrollDialog& dialog, bool save, Choices& chosen, Addresses& first, Addresses& last) {
    for (size_t area = 0; area < 4; ++area) {
        ExchangeCheck(dialog, kAreaBox[area], save, chosen[area]);
        auto* firstEdit = static_cast<QLineEdit*>(dialog.GetDlgItem(kAreaFirst[area]));
        auto* lastEdit = static_cast<QLineEdit*>(dialog.GetDlgItem(kAreaLast[area]));
        if (save) {
            bool ok = false;
            // A number beyond the area is saved as typed; this function does not know the limits.
            if (const std::uint32_t typed = firstEdit->text().toUInt(&ok); ok)
                first[area] = typed;
            if (const std::uint32_t typed = lastEdit->text().toUInt(&ok); ok)
                last[area] = typed;
        } else {
            // Overwrites what is in the edits, so typed text that was not saved before is lost.
            firstEdit->setText(QString::number(first[area]));
            lastEdit->setText(QString::number(last[area]));
        }
    }
}

// Tests the text of the edits instead of the saved numbers, because ExchangeRows keeps the old
// number for unusable text and so hides the mistake. A first address above the last is not
// refused; FillRanges swaps the two.
bool CheckRows(CScrollDialog& dialog, const Addresses& areaLast, const Choices& chosen) {
    const QString areaFormat = g_language.GetString(u"350"_qs);
    for (size_t area = 0; area < 4; ++area) {
        if (!chosen[area] || areaLast[area] == 0)
            continue;
        for (const auto& [id, key] :
             {std::pair{kAreaFirst[area], "3998002"}, std::pair{kAreaLast[area], "3998003"}}) {
            auto* edit = static_cast<QLineEdit*>(dialog.GetDlgItem(id));
            bool ok = false;
            // Both tests are needed, since a failed conversion returns 0, which is within any
            // area. With a last address of 7999, "8000" fails the comparison, while an empty edit
            // gives 0 and fails on ok. The conversion has to stand first, as it sets ok.
            if (edit->text().toUInt(&ok) <= areaLast[area] && ok)
                continue;
            const QString field = platform::FormatText(
                g_language.GetString(QString::fromLatin1(key)),
                platform::FormatText(areaFormat, QString::fromLatin1(kAreaLetters[area])));
            platform::MessageBoxByKey(u"3998001"_qs, platform::MB_OK | platform::MB_ICONWARNING, field,
                                      QString::number(0), QString::number(areaLast[area]));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

// Changes the choices in the caller's array, not the ticks. The choice of an absent area is left
// as it was.
void EnableRows(CScrollDialog& dialog, const Addresses& areaLast, Choices& chosen, bool on) {
    for (size_t area = 0; area < 4; ++area) {
        if (areaLast[area] != 0)
            chosen[area] = on ? 1 : 0;
        for (const int id : {kAreaBox[area], kAreaFirst[area], kAreaLast[area]})
            dialog.GetDlgItem(id)->setEnabled(on);
    }
}

bool AnyChosen(const Choices& chosen) {
    return chosen[0] || chosen[1] || chosen[2] || chosen[3];
}

// Anything other than a group box or a button is skipped, and so is an id that yields no control,
// because qobject_cast gives null for null.
void SetControlTexts(CScrollDialog& dialog, std::initializer_list<std::pair<int, const char*>> texts) {
    for (const auto& [id, key] : texts) {
        const QString text = g_language.GetString(QString::fromLatin1(key));
        QWidget* control = dialog.GetDlgItem(id);
        if (auto* box = qobject_cast<QGroupBox*>(control))
            box->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
    }
}

void ExchangeCheck(CScrollDialog& dialog, int id, bool save, int& value) {
    auto* box = static_cast<QCheckBox*>(dialog.GetDlgItem(id));
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

std::array<std::uint32_t, 4> AreaLasts(int memoryType) {
    std::array<std::uint32_t, 4> lasts{};
    // Type 1 gives 2 areas, type 2 gives 3, type 3 and above give 4, and anything below 1 gives
    // none.
    const int areaCount = memoryType >= 1 ? std::min(2 + memoryType - 1, 4) : 0;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    for (size_t area = 0; area < 4; ++area) {
        int first = 0, last = 0, base = 10;
        // Without hardware data, or if the query fails, the area keeps 0 and counts as absent. A
        // negative last address also becomes 0 rather than a huge unsigned number. The first
        // address is not used, as the rows start at 0.
        if (int(area) < areaCount && hardware &&
            hardware->GetSoftElementRange(QString::fromLatin1(kAreaLetters[area]), 10, first, last, base))
            lasts[area] = std::uint32_t(std::max(last, 0));
    }
    return lasts;
}

// Turns the typed numbers into ranges that lie in order inside the area. For first 500, last 100
// and an area ending at 300, nFirst is min(500, 100, 300) = 100 and nLast is min(500, 300) = 300.
// An area not chosen is just marked disabled and its addresses are left alone.
void FillRanges(tagElemMemoryFlag& flag, const std::array<int, 4>& chosen,
                const std::array<std::uint32_t, 4>& first, const std::array<std::uint32_t, 4>& last,
                const std::array<std::uint32_t, 4>& areaLast) {
    for (size_t i = 0; i < 4; ++i) {
        tagElemMemoryFlag::Range& range = flag.areas[i];
        range.bEnabled = chosen[i] != 0;
        if (!range.bEnabled)
            continue;
        range.nFirst = std::min({first[i], last[i], areaLast[i]});
        range.nLast = std::min(std::max(first[i], last[i]), areaLast[i]);
    }
}

// Counts in units of 16 and rounds up: a difference of 16 gives (16 + 15) / 16 = 1, and 17 gives
// 2. The comparison with kVarAreaStart keeps the subtraction from going below zero.
std::uint32_t HoldVarWords() {
    tagZqmCapability capability;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (hardware && hardware->GetZqmCapability(capability) && capability.VarHold > kVarAreaStart)
        return (capability.VarHold - kVarAreaStart + 15) / 16;
    return 0;
}

} // namespace elemareas

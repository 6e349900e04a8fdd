#include "ladrion/maintenance/elemareas.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/modelrecords.h"

#include <QCheckBox>
#include <QGridLayout>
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
        for (QLineEdit* edit : {first, last})
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_qs), edit));
        layout->addWidget(first, row, 1);
        layout->addWidget(named(new QLabel(u"-"_qs, parent), kAreaDash[area]), row, 2);
        layout->addWidget(last, row, 3);
        layout->addWidget(named(new QLabel(u"(0-0)"_qs, parent), kAreaHint[area]), row, 4);
    }
}

std::array<std::uint32_t, 4> AreaLasts(int memoryType) {
    std::array<std::uint32_t, 4> lasts{};
    const int areaCount = memoryType >= 1 ? std::min(2 + memoryType - 1, 4) : 0;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    for (size_t area = 0; area < 4; ++area) {
        int first = 0, last = 0, base = 10;
        if (int(area) < areaCount && hardware &&
            hardware->GetSoftElementRange(QString::fromLatin1(kAreaLetters[area]), 10, first, last, base))
            lasts[area] = std::uint32_t(std::max(last, 0));
    }
    return lasts;
}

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

std::uint32_t HoldVarWords() {
    tagZqmCapability capability;
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (hardware && hardware->GetZqmCapability(capability) && capability.VarHold > kVarAreaStart)
        return (capability.VarHold - kVarAreaStart + 15) / 16;
    return 0;
}

} // namespace elemareas

/*
 * Collects the controller registers that a module's settings name, choosing the fields to look at
 * by the module's kind. Kinds 0 to 4 keep register numbers in nodes, which AddNode turns into D
 * names; the other kinds handled here keep element texts, which AddElemRange parses and widens to
 * two registers for 32-bit types. A kind without a branch gives an empty list, and a register
 * named twice appears twice.
 */
#include "baslet/sysblock/moduleregisters.h"

#include "baslet/elements/elemaddress.h"
#include "baslet/sysblock/extmodule.h"

#include <span>

namespace {

constexpr int kInt = 4;
constexpr int kDint = 16;
constexpr int kReal = 32;
constexpr int kBool = 1;
constexpr quint16 kNoRegister = 0xFFFF;

void AddNode(QStringList& names, const BFMNode& reg) {
    if (reg.byUsed)
        names << QStringLiteral("D%1").arg(reg.wValue);
}

// The element of the text and, for a 32-bit type, the register after it.
void AddElemRange(QStringList& names, const QString& text, int dataType) {
    QString letters;
    int number = 0;
    // Empty text and text that does not parse as a valid element address add nothing.
    if (text.isEmpty() || g_GetElemAddress(text, letters, number, dataType) != ELEM_ADDR_VALID)
        return;
    // X and Y are numbered in octal: a 32-bit value at X7 gives X7 and X10, while one at D7 gives
    // D7 and D8.
    const int base = letters == u"X" || letters == u"Y" ? 8 : 10;
    const int count = dataType == kDint || dataType == kReal ? 2 : 1;
    for (int i = 0; i < count; ++i)
        names << letters + QString::number(number + i, base);
}

} // namespace

QStringList ModuleRegisterNames(const SpecModal& module) {
    QStringList names;
    const int type = module.nKind;
    const auto addrs = [&](int from, int to, int dataType) {
        for (int k = from; k < to; ++k)
            AddElemRange(names, module.strElem[size_t(k)], dataType);
    };
    if (type >= 0 && type <= 4) {
        // Kinds 3 and 4 list the first node of a channel whatever wHead says, kinds 0 to 2 only
        // with wHead set; AddNode still drops unused nodes.
        const bool four = type >= 3;
        for (size_t k = 0; k < 3; ++k)
            AddNode(names, module.M[k]);
        if (four && module.M[3].wId != kNoRegister)
            AddNode(names, module.M[3]);
        for (const SpecChannel& channel : module.arrChannels) {
            if (four || channel.wHead)
                AddNode(names, channel.nodes[0]);
            AddNode(names, channel.nodes[1]);
        }
    } else if ((type >= 20 && type <= 33) || (type >= 36 && type <= 39)) {
        addrs(0, 3, kInt);
        if (type == 32 || type == 33)
            addrs(3, 5, kInt);
        const int channelType = type >= 31 && type <= 33 ? kReal : kInt;
        for (size_t c = 0; c < size_t(kSpecChannels); ++c)
            AddElemRange(names, module.R[0][c], channelType);
    } else if (type == 34 || type == 35) {
        // Entry k is the data type of row R[k] for both channels: 13 rows for kind 34 and 17 for
        // kind 35. A wrong type here would list one register too many or too few for its row.
        static const int kTypes34[] = {kInt, kDint, kDint, kDint, kDint, kDint, kDint,
                                       kInt, kInt,  kInt,  kDint, kDint, kDint};
        static const int kTypes35[] = {kInt,  kInt,  kDint, kInt, kInt,  kDint, kInt,  kInt, kInt,
                                       kDint, kDint, kInt,  kInt, kDint, kDint, kDint, kDint};
        addrs(0, 3, kInt);
        const std::span<const int> types =
            type == 34 ? std::span<const int>(kTypes34) : std::span<const int>(kTypes35);
        for (size_t c = 0; c < 2; ++c) {
            for (size_t k = 0; k < types.size(); ++k)
                AddElemRange(names, module.R[k][c], types[k]);
        }
    }
    return names;
}

// Bit elements give one name each, so kinds 51 and 52 yield at most four names; kinds 55 and 56
// yield at most three.
QStringList LeftModuleRegisterNames(const SpecModal& left) {
    QStringList names;
    const auto addrs = [&](int count, int dataType) {
        for (int k = 0; k < count; ++k)
            AddElemRange(names, left.strElem[size_t(k)], dataType);
    };
    if (left.nKind == 51 || left.nKind == 52)
        addrs(4, kBool);
    else if (left.nKind == 55 || left.nKind == 56)
        addrs(3, kInt);
    return names;
}

/*
 * Answers bits 1 to 26 from a fixed table and bit 0 from a string that can be replaced at run
 * time.
 */
#include "ladrion/ladder/kindnames.h"

#include "ladrion/shell/shellconstants.h"

namespace {

QString& ConstantName() {
    static QString name;
    return name;
}

} // namespace

QString GetKindName(int bit) {
    if (bit < 0 || bit >= kKindNameBits)
        return {};
    if (bit == 0)
        return ConstantName();
    return shell::kOperandKindNames[static_cast<size_t>(bit)].toString();
}

void SetConstantKindName(const QString& name) {
    ConstantName() = name;
}

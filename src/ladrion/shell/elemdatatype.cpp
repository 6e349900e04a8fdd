/*
 * Derives a data type code from an element's address text: 1 for a bit, 4 for a word, 16 for a
 * double word, 0 when none applies.
 */
#include "ladrion/shell/elemdatatype.h"

#include "baslet/elements/symbolnameparser.h"

namespace {

constexpr int kBool = 1;
constexpr int kInt = 4;
constexpr int kDint = 16;

} // namespace

int GetElemDataType(const QString& address) {
    const CSymbolNameParser parser(address);
    const QString reg = parser.GetRegName();
    if (reg.isEmpty() || parser.GetOffsetText().isEmpty() || reg == u"LM" || reg == u"V")
        return 0;
    switch (parser.GetSymType()) {
    case SYM_ELEM:
    case SYM_ELEM_Z:
    case SYM_ELEM_D:
        if (reg == u"X" || reg == u"Y" || reg == u"SM" || reg == u"M" || reg == u"S")
            return kBool;
        // C199 is a word, C200 a double word.
        if (reg == u"C" && parser.GetOffsetText().toInt() >= 200)
            return kDint;
        return kInt;
    case SYM_WORD_BIT:
        return kBool;
    case SYM_KN:
    case SYM_KN_Z:
        // A Kn number of 4 gives a word, 5 a double word.
        return parser.GetKnText().toInt() <= 4 ? kInt : kDint;
    default:
        return 0;
    }
}

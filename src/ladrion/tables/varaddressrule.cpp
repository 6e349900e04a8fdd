/*
 * Decides which element addresses suit a value of a given width, and which addresses follow a
 * first one for a run of variables. Both paths read their text through ParseStart, so they refuse
 * the same malformed addresses and registers. The single check then goes by width class and by the
 * model, if there is one; the run goes by the range the model reports. Nothing is kept between
 * calls.
 */
#include "ladrion/tables/varaddressrule.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varitem.h"

namespace {

constexpr int kWordBits = 16;

bool IsRefusedRegister(const QString& letters) {
    return letters == u"LM" || letters == u"V";
}

bool IsBitRegister(const QString& letters) {
    return letters == u"M" || letters == u"S" || letters == u"X" || letters == u"Y";
}

bool IsWordRegister(const QString& letters) {
    return letters == u"D" || letters == u"R" || letters == u"W";
}

bool Accepts(IHardwareDobrin* hardware, const QString& letters, int index) {
    return !hardware || hardware->CheckSpecRegister(letters, index) != 0;
}

// The parts of a register address or word bit that may start an assignment.
struct StartAddress {
    int symType = SYM_EMPTY;
    QString letters;
    int index = -1;
    int bit = -1;
};

bool ParseStart(const QString& text, StartAddress& out) {
    const CSymbolNameParser parser(text.trimmed());
    out.symType = parser.GetSymType();
    out.letters = parser.GetRegName();
    if ((out.symType != SYM_ELEM && out.symType != SYM_WORD_BIT) || out.letters.isEmpty() ||
        parser.GetOffsetText().isEmpty() || IsRefusedRegister(out.letters))
        return false;
    // The letters decide how the offset's digits are read, and a negative result means that they
    // give no usable number.
    out.index = g_RegisterAddrLetterCheck(out.letters, parser.GetOffsetText());
    out.bit = out.symType == SYM_WORD_BIT ? parser.GetDDotValue() : -1;
    return out.index >= 0;
}

QString OffsetText(const QString& letters, int index) {
    return QString::number(index, CSymbolNameParser::IsXYRegister(letters) ? 8 : 10);
}

} // namespace

int GetVarWidthClass(const CVarItem& var) {
    const int type = var.IsArray() ? var.m_nElemType : var.m_nDataType;
    if (type == VAR_TYPE_BOOL)
        return VAR_WIDTH_BIT;
    // An array is classed by its elements and does not become a double word, so a DINT array comes
    // out as VAR_WIDTH_WORD.
    if (!var.IsArray() && (type == VAR_TYPE_DINT || type == VAR_TYPE_REAL))
        return VAR_WIDTH_DWORD;
    return VAR_WIDTH_WORD;
}

bool CheckVarElemAddress(const QString& text, int widthClass, IHardwareDobrin* hardware,
                         QString* normalised) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        if (normalised)
            normalised->clear();
        return true;
    }
    StartAddress address;
    if (!ParseStart(trimmed, address))
        return false;
    QString form;
    if (address.symType == SYM_ELEM) {
        const bool fits =
            widthClass == VAR_WIDTH_BIT ? IsBitRegister(address.letters) : IsWordRegister(address.letters);
        // A double word also takes the next number: for D10 the model has to accept D10 and D11.
        if (!fits || !Accepts(hardware, address.letters, address.index) ||
            (widthClass == VAR_WIDTH_DWORD && !Accepts(hardware, address.letters, address.index + 1)))
            return false;
        form = address.letters + OffsetText(address.letters, address.index);
    } else {
        // Only a bit value may sit on a bit of a word, and the bit must be 0 to 15, so D10.15 can
        // pass and D10.16 cannot.
        if (widthClass != VAR_WIDTH_BIT || !IsWordRegister(address.letters) || address.bit < 0 ||
            address.bit >= kWordBits || !Accepts(hardware, address.letters, address.index))
            return false;
        form = address.letters + QString::number(address.index) + u'.' + QString::number(address.bit);
    }
    // Reached only by a valid address, so a refused one leaves the caller's normalised text as it
    // was.
    if (normalised)
        *normalised = form;
    return true;
}

QStringList AssignConsecutiveAddresses(const QString& first, const std::vector<int>& widths,
                                       IHardwareDobrin* hardware) {
    StartAddress start;
    if (widths.empty() || !ParseStart(first, start))
        return {};
    int rangeFirst = 0, rangeLast = -1, base = 10;
    // Without a model there is no range to stop at, so nothing is assigned.
    if (!hardware || !hardware->GetSoftElementRange(start.letters, 10, rangeFirst, rangeLast, base) ||
        start.index < rangeFirst || start.index > rangeLast)
        return {};
    const bool wordBit = start.symType == SYM_WORD_BIT;
    if (wordBit && (start.bit < 0 || start.bit >= kWordBits))
        return {};
    // The start itself is counted: in a range ending at D99, D98 leaves 2 words and D98.14 leaves
    // 1 * 16 + 2 = 18 bits.
    const int left = wordBit ? (rangeLast - start.index) * kWordBits + (kWordBits - start.bit)
                             : rangeLast - start.index + 1;
    QStringList assigned;
    int used = widths.front();
    int index = start.index;
    int bit = start.bit;
    for (size_t i = 1; i < widths.size(); ++i) {
        if (used + widths[i] > left)
            break;
        used += widths[i];
        if (wordBit) {
            // After bit 15 the run goes on in the next word, so D98.15 is followed by D99.0.
            if (++bit == kWordBits) {
                bit = 0;
                ++index;
            }
            assigned << start.letters + QString::number(index) + u'.' + QString::number(bit);
        } else {
            // The step is the width of the variable before: from D10, widths 2, 1, 1 give D12 and
            // D13.
            index += widths[i - 1];
            assigned << start.letters + OffsetText(start.letters, index);
        }
    }
    return assigned;
}

/*
 * Reads element addresses, expands a source and a destination over a count into single replacement
 * pairs, and checks an edited cell against the rest of its row. All of it rests on
 * ParseElemAddressText, whose mask tells what kinds of access an address allows, 0 meaning
 * refused, and whose range tells how many elements are left from there on. Both depend on the
 * current element model. Columns count from 1 but row cells from 0, so column 1 is row[0].
 */
#include "ladrion/workspace/batchreplace.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/symbolnameparser.h"

namespace {

bool IsOctalKind(const QString& letters) {
    return letters == u"X" || letters == u"Y";
}

struct ParsedAddress {
    QString text;
    BatchAddress address;
    int range = 0;
    int mask = 0;
};

ParsedAddress Parse(const QString& text) {
    ParsedAddress parsed{text.trimmed().toUpper(), {}, 0, 0};
    // Only mask tells success: a word bit refused for its bit number has already set letters,
    // number and range.
    parsed.mask = ParseElemAddressText(parsed.text, parsed.address.letters, parsed.address.number,
                                       parsed.address.bit, parsed.range);
    return parsed;
}

// The element index of an address within its kind, in bits for a word bit.
qint64 Position(const BatchAddress& address) {
    // D5.3 lies at 5 * 16 + 3 = 83, so neighbouring bits stay one apart across a word boundary.
    return address.bit < 0 ? address.number : qint64(address.number) * 16 + address.bit;
}

bool Overlap(const ParsedAddress& a, const ParsedAddress& b, int count) {
    // Words and word bits are counted in different units, so their positions are not compared.
    if (a.address.letters != b.address.letters || (a.address.bit < 0) != (b.address.bit < 0))
        return false;
    // Both runs have the same length, so they meet when their starts are closer than count: D0 and
    // D5 are apart for 5 elements and overlap for 6.
    return qAbs(Position(a.address) - Position(b.address)) < std::max(count, 1);
}

} // namespace

int ParseElemAddressText(QString& text, QString& letters, int& number, int& bit, int& range) {
    bit = -1;
    if (text.isEmpty())
        return 0;
    const CSymbolNameParser parser(text);
    const int type = parser.GetSymType();
    const QString kind = parser.GetRegName();
    const QString offset = parser.GetOffsetText();
    if (kind.isEmpty() || offset.isEmpty() || kind == u"LM" || kind == u"V" ||
        (type != SYM_ELEM && type != SYM_WORD_BIT))
        return 0;
    const int value = g_RegisterAddrLetterCheck(kind, offset);
    if (value < 0)
        return 0;
    // The range query answers true element numbers, which is how the address was read.
    IHardwareDobrin* hardware = g_GetElemModel();
    int first = 0;
    int last = 0;
    int base = 10;
    // Without a model no address is accepted, however well formed.
    if (!hardware || !hardware->GetSoftElementRange(kind, 10, first, last, base) ||
        unsigned(value) < unsigned(first) || unsigned(value) > unsigned(last))
        return 0;
    letters = kind;
    number = value;
    range = last - value + 1;
    if (type == SYM_WORD_BIT) {
        const int dot = parser.GetDDotValue();
        if (dot < 0 || dot > 15)
            return 0;
        bit = dot;
        // Words left become bits left, less those below the start: in a range ending at D99, D90
        // leaves 10 words and D90.4 leaves 10 * 16 - 4 = 156 bits.
        range = range * 16 - bit;
        text = QStringLiteral("%1%2.%3").arg(kind).arg(number).arg(bit);
        return ELEM_KIND_BIT;
    }
    text = kind + QString::number(number, IsOctalKind(kind) ? 8 : 10);
    if (IsOctalKind(kind) || kind == u"SM" || kind == u"M" || kind == u"S")
        return ELEM_KIND_BIT;
    if (kind == u"T")
        return ELEM_KIND_BIT | ELEM_KIND_WORD;
    // C199 can be used as bit or word, C200 as bit or double word, so C200 has a kind in common
    // with M0 but none with D0.
    if (kind == u"C")
        return number < 200 ? ELEM_KIND_BIT | ELEM_KIND_WORD : ELEM_KIND_BIT | ELEM_KIND_DWORD;
    return ELEM_KIND_WORD;
}

QString BatchAddress::Text() const {
    if (bit >= 0)
        return QStringLiteral("%1%2.%3").arg(letters).arg(number).arg(bit);
    return letters + QString::number(number, IsOctalKind(letters) ? 8 : 10);
}

// The range is not checked here; ExpandBatchRow limits its count so that the pairs it makes stay
// inside.
void BatchAddress::Advance() {
    if (bit < 0) {
        ++number;
    } else if (++bit > 15) {
        bit = 0;
        ++number;
    }
}

QList<BatchPair> ExpandBatchRow(const QString& source, const QString& destination, int count) {
    ParsedAddress from = Parse(source);
    ParsedAddress to = Parse(destination);
    count = std::max(count, 1);
    if (!from.mask || !to.mask || Overlap(from, to, count))
        return {};
    // The shorter end decides: with a range ending at D99, D98 to D10 with count 5 gives two
    // pairs, D98 with D10 and D99 with D11.
    count = std::min({count, from.range, to.range});
    QList<BatchPair> pairs;
    for (int n = 0; n < count; ++n) {
        pairs.append({from.address.Text(), to.address.Text()});
        from.address.Advance();
        to.address.Advance();
    }
    return pairs;
}

BatchEdit CheckBatchEdit(const BatchRow& row, int column, const QString& text, const QString& kept) {
    const QString edited = text.trimmed().toUpper();
    // Entering the kept text again, in either case, passes without any check or message.
    if (edited.compare(kept, Qt::CaseInsensitive) == 0)
        return {};
    const auto refuse = [](const char* key) { return BatchEdit{false, QString::fromLatin1(key), {}}; };
    if (column == 1 || column == 2) {
        if (edited.isEmpty())
            return {};
        const ParsedAddress address = Parse(edited);
        if (!address.mask)
            return refuse("210237");
        const QString other = row[column == 1 ? 1 : 0].trimmed().toUpper();
        // An empty or unreadable count gives 0 from toInt and is taken as 1.
        int count = std::max(row[2].trimmed().toInt(), 1);
        BatchEdit result;
        // A new address with too little room is not refused; the count is cut and handed back, so
        // 20 becomes 10 where 10 elements are left. The overlap test below uses the cut count.
        if (address.range < count) {
            count = address.range;
            result.count = QString::number(count);
        }
        if (other.isEmpty())
            return result;
        // Tested ahead of Overlap, which would also catch equal addresses but answer with a
        // different message key.
        if (other == edited)
            return refuse("210301");
        const ParsedAddress otherAddress = Parse(other);
        // The two ends must share at least one kind of access, so a plain M and a plain D cannot
        // be paired.
        if (!otherAddress.mask || !(otherAddress.mask & address.mask))
            return refuse("211104");
        if (Overlap(address, otherAddress, count))
            return refuse("210237");
        return result;
    }
    if (column == 3) {
        const int value = edited.toInt();
        if (value <= 0)
            return {};
        const ParsedAddress source = Parse(row[0]);
        const ParsedAddress destination = Parse(row[1]);
        // Here the count is what was edited, so one that does not fit is refused instead of cut.
        // An end that does not parse is left out of the test, which lets the count be entered
        // before the addresses.
        if ((source.mask && source.range < value) || (destination.mask && destination.range < value))
            return refuse("210277");
        if (source.mask && destination.mask && Overlap(source, destination, value))
            return refuse("210237");
    }
    return {};
}

QString NormalizeBatchCell(int column, const QString& text) {
    const QString trimmed = text.trimmed();
    if (column == 1 || column == 2)
        return trimmed.toUpper();
    // toInt gives 0 for text that is not a number, so an empty cell, letters and -3 all become 1.
    if (column == 3 && trimmed.toInt() <= 0)
        return QStringLiteral("1");
    return trimmed;
}

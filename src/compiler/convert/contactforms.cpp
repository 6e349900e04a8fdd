/*
 * Translates between ladder elements and instruction-list words in both directions. A contact leaf
 * keeps a single form, and its place selects the mnemonic: plain contacts use a table, edges and
 * inversions exist only in series, a step only at the start, and compares swap the prefix of their
 * word. ReadContact reverses this and returns the place together with a leaf that ContactLine can
 * write at another place. An empty line or an empty optional tells the caller that no such form
 * exists.
 */
#include "compiler/convert/contactforms.h"

#include "baslet/ladder/ldelement.h"
#include "models/codes/instructioncodes.h"

#include <array>

namespace compiler {

namespace {

struct PlainContact {
    CLDElement::EnumElemType eKind;
    // Indexed by the value of ContactPlace, so the order must follow that enum.
    std::array<const char*, 3> words; // start, series, parallel
};

const PlainContact kPlain[] = {
    {CLDElement::ContactOn, {"LD", "AND", "OR"}},
    {CLDElement::ContactOff, {"LDI", "ANI", "ORI"}},
    {CLDElement::ContactOnP, {"LDP", "ANDP", "ORP"}},
    {CLDElement::ContactOnF, {"LDF", "ANDF", "ORF"}},
};

// Elements that act on the power in series and take no operand.
struct SeriesOnly {
    CLDElement::EnumElemType eKind;
    const char* word;
};
const SeriesOnly kSeriesOnly[] = {
    {CLDElement::ContactUp, "EU"}, {CLDElement::ContactDown, "ED"}, {CLDElement::Reverse, "INV"}};

constexpr const char* kStep = "STL";
constexpr const char* kPointerPrefix = "PT"; // pointer compares keep their prefix before the place word

// Avoids a trailing blank when there are no operands.
QString Joined(const QString& word, const QString& operands) {
    return operands.isEmpty() ? word : word + QLatin1Char(' ') + operands;
}

// A compare-like mnemonic in its opening form ("LD...") moved to a place.
QString PlacedWord(const QString& startWord, ContactPlace place) {
    // The pointer prefix is taken off, the rest is placed by the same rules, and the prefix is put
    // back in front.
    if (startWord.startsWith(QLatin1String(kPointerPrefix)))
        return QLatin1String(kPointerPrefix) + PlacedWord(startWord.mid(2), place);
    if (place == ContactPlace::Start || !startWord.startsWith(QLatin1String("LD")))
        return startWord;
    // The inverted form needs its own cut: LDI with a suffix must become ANI with that suffix in
    // series, whereas cutting just LD would give ANDI.
    const bool inverted = startWord.startsWith(QLatin1String("LDI"));
    const QString rest = startWord.mid(inverted ? 3 : 2);
    // For example, "LD=" becomes "AND=" in series and "OR=" in parallel.
    if (place == ContactPlace::Series)
        return (inverted ? QStringLiteral("ANI") : QStringLiteral("AND")) + rest;
    return (inverted ? QStringLiteral("ORI") : QStringLiteral("OR")) + rest;
}

// The opening form and the place of a compare-like mnemonic; false when the word has no place prefix.
bool SplitPlace(const QString& word, QString& startWord, ContactPlace& place) {
    if (word.startsWith(QLatin1String(kPointerPrefix))) {
        // On failure the output arguments are not set, so callers must test the result first.
        if (!SplitPlace(word.mid(2), startWord, place))
            return false;
        startWord.prepend(QLatin1String(kPointerPrefix));
        return true;
    }
    const struct {
        const char* prefix;
        const char* start;
        ContactPlace place;
    } forms[] = {{"LD", "LD", ContactPlace::Start},
                 {"ANI", "LDI", ContactPlace::Series},
                 {"AND", "LD", ContactPlace::Series},
                 {"ORI", "LDI", ContactPlace::Parallel},
                 {"OR", "LD", ContactPlace::Parallel}};
    // Reverses PlacedWord: "AND=" gives the opening form "LD=" and the place Series.
    for (const auto& form : forms) {
        if (word.startsWith(QLatin1String(form.prefix))) {
            startWord = QLatin1String(form.start) + word.mid(qsizetype(qstrlen(form.prefix)));
            place = form.place;
            return true;
        }
    }
    return false;
}

bool Known(const QString& word) {
    // A code below zero means that the instruction table does not have the word.
    return models::InstructionCodeOf(word.toStdString()) >= 0;
}

} // namespace

QString ContactLine(const LadderLeaf& leaf, ContactPlace place) {
    for (const PlainContact& plain : kPlain) {
        if (leaf.nKind == plain.eKind)
            return Joined(QLatin1String(plain.words[std::size_t(place)]), leaf.strText);
    }
    for (const SeriesOnly& series : kSeriesOnly) {
        // The empty string is the refusal that callers must check for before writing the line.
        if (leaf.nKind == series.eKind)
            return place == ContactPlace::Series ? QLatin1String(series.word) : QString();
    }
    if (leaf.nKind == CLDElement::Step)
        return place == ContactPlace::Start ? Joined(QLatin1String(kStep), leaf.strText) : QString();
    if (leaf.nKind == CLDElement::Compare) {
        // A compare leaf carries its mnemonic and operands in one text. Only the mnemonic is put
        // in upper case, so "ld= D0 D1" in series becomes "AND= D0 D1" and operands keep their
        // spelling.
        const QString text = leaf.strText.trimmed();
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString word = (blank < 0 ? text : text.left(blank)).toUpper();
        return Joined(PlacedWord(word, place), blank < 0 ? QString() : text.mid(blank + 1).trimmed());
    }
    return {};
}

QString OutputLine(const LadderLeaf& leaf) {
    if (leaf.nKind == CLDElement::Coil)
        return Joined(QStringLiteral("OUT"), leaf.strText);
    // An instruction box already holds its complete line.
    return leaf.strText.trimmed();
}

std::optional<ContactWord> ReadContact(const QString& mnemonic, const QString& operands) {
    const QString word = mnemonic.toUpper();
    // The exact words must be tried before the prefix split, because a bare "AND" would also
    // split, into "LD" and Series, and could come out as a compare.
    for (const PlainContact& plain : kPlain) {
        for (std::size_t place = 0; place < plain.words.size(); ++place) {
            if (word == QLatin1String(plain.words[place]))
                return ContactWord{ContactPlace(place), {plain.eKind, operands, 0}};
        }
    }
    for (const SeriesOnly& series : kSeriesOnly) {
        if (word == QLatin1String(series.word))
            return ContactWord{ContactPlace::Series, {series.eKind, QString(), 0}};
    }
    if (word == QLatin1String(kStep))
        return ContactWord{ContactPlace::Start, {CLDElement::Step, operands, 0}};
    QString startWord;
    ContactPlace place = ContactPlace::Start;
    // A matching prefix proves little: "ORB" would split into "LDB". Both the word and its opening
    // form must therefore be instructions.
    if (!SplitPlace(word, startWord, place) || !Known(word) || !Known(startWord))
        return std::nullopt;
    // The leaf stores the opening form, which is what ContactLine expects; its key stays 0 until
    // the caller sets it.
    return ContactWord{place, {CLDElement::Compare, Joined(startWord, operands), 0}};
}

} // namespace compiler

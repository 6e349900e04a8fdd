// The instruction-list words of a ladder element: mnemonic, whole line, operands, search and the
// switch of operands between element addresses and symbols.
#include "baslet/core/checkresult.h"
#include "baslet/core/texthelpers.h"
#include "baslet/ladder/ldelement.h"

namespace {

// Check kinds of a compile check result that rebuild an element's text.
constexpr uint16_t CheckInstruction = 5;
constexpr uint16_t CheckConnection = 10;

// Stands in for a blank inside quotes while a text is split, and is turned back afterwards.
constexpr QChar kQuotedBlank(0x01);

// For these kinds m_strText begins with the mnemonic; for contacts and coils it holds the operands
// only.
bool HasMnemonicWord(CLDElement::EnumElemType kind) {
    return kind == CLDElement::Inst || kind == CLDElement::Compare;
}

QString FirstWord(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? text : text.left(blank);
}

} // namespace

// Replaces one character by one, so the length stays the same. An unclosed quote protects all
// blanks up to the end of the text.
QString CLDElement::ReplaceSpace(const QString& text) {
    QString result = text;
    bool quoted = false;
    for (QChar& c : result) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted && c == QLatin1Char(' '))
            c = kQuotedBlank;
    }
    return result;
}

// Splits at blanks outside quotes and drops empty pieces: MOV "my tag" D0 gives three words, and
// the second keeps its quotes and its blank.
QStringList CLDElement::SplitWords() const {
    QStringList words = ReplaceSpace(m_strText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words)
        w.replace(kQuotedBlank, QLatin1Char(' '));
    return words;
}

// Contacts, coils and steps get their word from the element type; the others take it from the
// text.
QString CLDElement::GetInstructionName() const {
    switch (m_eType) {
    case ContactOn:
        return QStringLiteral("LD");
    case ContactOff:
        return QStringLiteral("LDI");
    case ContactUp:
        return QStringLiteral("EU");
    case ContactDown:
        return QStringLiteral("ED");
    case Step:
        return QStringLiteral("STL");
    case Coil:
        return QStringLiteral("OUT");
    case Reverse:
        return QStringLiteral("INV");
    case ContactOnP:
        return QStringLiteral("LDP");
    case ContactOnF:
        return QStringLiteral("LDF");
    default:
        return FirstWord(m_strText); // the text is the whole instruction
    }
}

QString CLDElement::GetWholeInstruction() const {
    QString line;
    AppendWholeInstruction(line);
    return line;
}

// Appends to the caller's string and does not clear it, so several instructions can be collected
// in one buffer.
void CLDElement::AppendWholeInstruction(QString& line) const {
    switch (m_eType) {
    case ContactUp:
    case ContactDown:
    case Reverse:
        line += GetInstructionName();
        break;
    case Inst:
    case HLine:
    case VLine:
    case Compare:
    case BlockComm:
        line += m_strText;
        break;
    // The text holds only operands here, so a ContactOn with X0 becomes "LD X0".
    default:
        line += GetInstructionName();
        line += QLatin1Char(' ');
        line += m_strText;
    }
}

// Replaces what out held. For a CALL the program's name stays as the first entry, which is why the
// box code starts at index 1.
void CLDElement::GetParamList(QStringList& out) const {
    out = SplitWords();
    if (HasMnemonicWord(m_eType) && !out.isEmpty())
        out.removeFirst();
}

bool CLDElement::IsCallIns() const {
    return m_eType == Inst && GetInstructionName().toUpper() == QLatin1String("CALL");
}

// A call is titled with the program's name: "CALL SUB1 D0" gives "SUB1". Without a second word the
// whole line is used.
QString CLDElement::GetFbTitle(bool call) const {
    if (!call)
        return GetInstructionName();
    const QString line = GetWholeInstruction();
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return blank < 0 ? line : FirstWord(line.mid(blank + 1));
}

// Returns 1 when the text changed, 0 when it did not, and -1 when to has no entry for a match. The
// words are a local copy, so after -1 the element is as it was.
int CLDElement::SwitchAddrSymbol(const QStringList& from, const QStringList& to) {
    QStringList words = SplitWords();
    // The mnemonic and a called program's name are never operands.
    qsizetype first = HasMnemonicWord(m_eType) ? 1 : 0;
    // Skips both CALL and the program's name.
    if (IsCallIns())
        first = 2;
    for (qsizetype i = first; i < words.size(); ++i) {
        for (qsizetype j = 0; j < from.size(); ++j) {
            if (from[j] != words[i])
                continue;
            if (j >= to.size())
                return -1;
            // The break keeps a new word from being matched again by a later entry, so a list that
            // maps A to B and B to C turns A into B only. An empty replacement keeps the word, and
            // the search goes on to later entries.
            if (!to[j].isEmpty()) {
                words[i] = to[j];
                break;
            }
        }
    }
    // Joining puts one blank between words, so a text with repeated blanks counts as changed even
    // if no operand was replaced.
    const QString text = words.join(QLatin1Char(' '));
    if (text == m_strText)
        return 0;
    m_strText = text;
    m_dwMark = 1;
    return 1;
}

// Without matchCase both sides are compared in upper case. An empty search or an element without
// text finds nothing.
bool CLDElement::DoFind(const QString& text, bool matchCase, bool wholeWord) const {
    if (text.isEmpty() || m_strText.isEmpty())
        return false;
    const QString wanted = matchCase ? text : text.toUpper();
    const QString own = matchCase ? m_strText : m_strText.toUpper();
    // Quotes are not honoured here: a search looks at every blank-separated piece.
    for (const QString& word : own.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A whole-word search also accepts a piece for which g_CompareStruct returns 0 or more;
        // otherwise any part of a piece is enough.
        if (wholeWord ? (word == wanted || g_CompareStruct(word, wanted) >= 0) : word.contains(wanted))
            return true;
    }
    return false;
}

// Builds mnemonic and operands separated by single blanks. A result of another kind has no
// mnemonic, so only its operands are returned.
QString CLDElement::GetInsByCheckRet(const tagCheckResult& result, int /*n*/) {
    QString text;
    if (result.wCheckKind == CheckInstruction) {
        text = result.strInstruction + QLatin1Char(' ');
    } else if (result.wCheckKind == CheckConnection) {
        // A block connection becomes the load that opens the block.
        QString word = result.strInstruction;
        // These four are compared whole first; other words have the part replaced, so ANDP becomes
        // LDP and ORI becomes LDI.
        if (word == QLatin1String("BAND") || word == QLatin1String("BOR"))
            word = QStringLiteral("BLD");
        else if (word == QLatin1String("BANI") || word == QLatin1String("BORI"))
            word = QStringLiteral("BLDI");
        else
            word.replace(QLatin1String("AND"), QLatin1String("LD"))
                .replace(QLatin1String("OR"), QLatin1String("LD"));
        text = word + QLatin1Char(' ');
    }
    for (const QString& operand : result.lstOperands)
        text += operand + QLatin1Char(' ');
    // Each part was added with a blank behind it, so the last one is cut off; an empty text stays
    // empty.
    text.chop(1);
    return text;
}

void CLDElement::SetCheckResult(const tagCheckResult& result, int n) {
    m_strText = GetInsByCheckRet(result, n);
}

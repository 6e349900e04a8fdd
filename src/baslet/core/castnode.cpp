/*
 * Cuts structured text into items in one pass from left to right. Next picks a rule from the
 * character at m_pos and, where needed, the one after it; the rule finds where its item ends and
 * calls Emit once. Emit alone files the item and moves the position, line and column past it. Each
 * rule takes at least one character, so the scan always ends, and text that fits no rule becomes a
 * counted invalid item instead of stopping it.
 */
#include "baslet/core/castnode.h"

#include "baslet/core/sharedtypes.h"

#include <QRegularExpression>

namespace {

bool IsWordChar(QChar c) {
    return c == u'_' || c.isLetterOrNumber();
}

// Typed literals such as T#5s or INT#16#FF: a prefix of letters, then "#".
bool IsTypedLiteralPrefix(QStringView word) {
    // A digit rules the prefix out: T and INT pass, D100 does not.
    for (QChar c : word)
        if (!c.isLetter() && c != u'_')
            return false;
    return !word.isEmpty() && word.front() != u'#';
}

class Lexer {
public:
    Lexer(const QString& text, QList<tagLexItem>& items, QList<tagLexItem>& trivia, bool splitTrivia)
        : m_text(text), m_items(items), m_trivia(trivia), m_split(splitTrivia) {}

    int Run() {
        while (m_pos < m_text.size())
            Next();
        return m_invalid;
    }

private:
    // Past the end this gives the null character, which is no letter, digit or symbol, so the
    // rules can look ahead without checking the length.
    QChar At(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    void Emit(int kind, qsizetype end) {
        tagLexItem item{m_line, m_col, kind, m_text.mid(m_pos, end - m_pos)};
        const bool isTrivia = kind == LEX_SPACE || kind == LEX_NEWLINE || kind == LEX_COMMENT;
        if (kind == LEX_INVALID) {
            ++m_invalid;
            // When trivia is split off, an invalid item appears in that list only; a caller that
            // walks just the items learns of it from the returned count.
            m_trivia.append(item);
            if (!m_split)
                m_items.append(item);
        } else if (isTrivia && m_split) {
            m_trivia.append(item);
        } else {
            m_items.append(item);
        }
        // Advance line and column over what was taken.
        for (qsizetype i = m_pos; i < end; ++i) {
            const QChar c = m_text[i];
            // In CR LF only the LF moves the line, so the pair counts once; a lone CR counts by
            // itself. Going through every character keeps the position right after a comment of
            // several lines.
            if (c == u'\n' || (c == u'\r' && At(i + 1) != u'\n')) {
                ++m_line;
                m_col = 0;
            } else if (c != u'\r') {
                ++m_col;
            }
        }
        m_pos = end;
    }

    // Stops in front of the line break, which then becomes an item of its own.
    qsizetype LineEnd(qsizetype from) const {
        while (from < m_text.size() && m_text[from] != u'\n' && m_text[from] != u'\r')
            ++from;
        return from;
    }

    void BlockComment(QStringView close) {
        // The search starts behind the two-character opener, so the star in "(*)" cannot also
        // close the comment. The first closing mark ends it, as comments do not nest; without one,
        // the rest of the text is a single invalid item.
        const qsizetype end = m_text.indexOf(close, m_pos + 2);
        if (end < 0)
            Emit(LEX_INVALID, m_text.size());
        else
            Emit(LEX_COMMENT, end + close.size());
    }

    void Number() {
        qsizetype p = m_pos;
        while (At(p).isDigit() || At(p) == u'_')
            ++p;
        if (At(p) == u'#') { // based literal 2#, 8#, 16#
            ++p;
            while (At(p).isLetterOrNumber() || At(p) == u'_')
                ++p;
            Emit(LEX_BASED, p);
            return;
        }
        int kind = LEX_INTEGER;
        // The point counts only with a digit behind it, so "1..10" splits into 1, ".." and 10.
        if (At(p) == u'.' && At(p + 1).isDigit()) {
            kind = LEX_REAL;
            p += 1;
            while (At(p).isDigit() || At(p) == u'_')
                ++p;
        }
        // Without a digit the exponent is not taken: "2e" gives the integer 2 and the word "e".
        if ((At(p) == u'e' || At(p) == u'E') &&
            (At(p + 1).isDigit() || ((At(p + 1) == u'+' || At(p + 1) == u'-') && At(p + 2).isDigit()))) {
            kind = LEX_REAL;
            // Steps over the "e" and the sign or first digit: in "1e-5" the loop below then takes
            // the 5, in "1e5" it finds nothing left.
            p += 2;
            while (At(p).isDigit())
                ++p;
        }
        Emit(kind, p);
    }

    void Word() {
        qsizetype p = m_pos + (At(m_pos) == u'#' ? 1 : 0);
        while (IsWordChar(At(p)))
            ++p;
        const QStringView word = QStringView(m_text).mid(m_pos, p - m_pos);
        // The second "#" is accepted inside the literal, so INT#16#FF stays one item.
        if (At(p) == u'#' && IsTypedLiteralPrefix(word)) {
            ++p;
            while (IsWordChar(At(p)) || At(p) == u'.' || At(p) == u'#')
                ++p;
            Emit(LEX_BASED, p);
            return;
        }
        // A leading "#" marks a plain name: "#IF" is an identifier, not a keyword, and is not
        // tested as an element either.
        if (word.front() != u'#' && CASTNode::IsKeyWord(word)) {
            Emit(LEX_KEYWORD, p);
            return;
        }
        qsizetype end = p;
        bool element = false;
        if (At(p) == u'.' && At(p + 1).isDigit()) { // word bit such as D100.5
            qsizetype q = p + 1;
            while (At(q).isDigit())
                ++q;
            // The bit is taken only if the whole text is an address: D100.5 is one item, while
            // "abc.5" falls apart into "abc", "." and 5.
            if (CASTNode::IsElementText(QStringView(m_text).mid(m_pos, q - m_pos))) {
                end = q;
                element = true;
            }
        }
        if (!element)
            element = word.front() != u'#' && CASTNode::IsElementText(word);
        if (!element) {
            Emit(LEX_IDENTIFIER, end);
            return;
        }
        // The type suffix stays attached to its address.
        const QChar s = At(end + 1).toUpper();
        // The character after the letter decides: "D0:B" is one item, but in "D0:BOOL" the "O"
        // shows that a word follows, so the address ends at D0.
        if (At(end) == u':' && (s == u'B' || s == u'D' || s == u'R') && !IsWordChar(At(end + 2)))
            end += 2;
        Emit(LEX_ELEMENT, end);
    }

    void String() {
        const QChar quote = m_text[m_pos];
        qsizetype p = m_pos + 1;
        while (p < m_text.size()) {
            const QChar c = m_text[p];
            if (c == u'\n' || c == u'\r')
                break;
            if (c == u'$') {
                // The character after "$" is skipped unseen, so "$'" does not close the string.
                p += 2;
                continue;
            }
            if (c == quote) {
                Emit(LEX_STRING, p + 1);
                return;
            }
            ++p;
        }
        // A "$" as the last character carries p one past the end: for the three characters 'a$ it
        // reaches 4 and is cut back to 3.
        Emit(LEX_INVALID, std::min(p, m_text.size()));
    }

    void Operator() {
        static const QStringView twoChar[] = {u":=", u"<=", u">=", u"<>", u"**", u"=>", u".."};
        const QStringView rest = QStringView(m_text).mid(m_pos);
        // Pairs are tried first, otherwise ":=" would come out as ":" and "=".
        for (QStringView op : twoChar)
            if (rest.startsWith(op)) {
                Emit(LEX_OPERATOR, m_pos + 2);
                return;
            }
        static const QStringView single = u"+-*/<>=&(),;:.[]^";
        Emit(single.contains(m_text[m_pos]) ? LEX_OPERATOR : LEX_INVALID, m_pos + 1);
    }

    void Next() {
        const QChar c = m_text[m_pos];
        if (c == u' ' || c == u'\t') {
            qsizetype p = m_pos;
            while (At(p) == u' ' || At(p) == u'\t')
                ++p;
            Emit(LEX_SPACE, p);
        } else if (c == u'\r' || c == u'\n') {
            Emit(LEX_NEWLINE, m_pos + ((c == u'\r' && At(m_pos + 1) == u'\n') ? 2 : 1));
        } else if (c == u'/' && At(m_pos + 1) == u'/') {
            Emit(LEX_COMMENT, LineEnd(m_pos));
        } else if (c == u'(' && At(m_pos + 1) == u'*') {
            BlockComment(u"*)");
        } else if (c == u'/' && At(m_pos + 1) == u'*') {
            BlockComment(u"*/");
        } else if (c.isDigit()) {
            // Has to come before the word test, because IsWordChar accepts digits as well.
            Number();
        } else if (IsWordChar(c) || (c == u'#' && IsWordChar(At(m_pos + 1)))) {
            Word();
        } else if (c == u'\'' || c == u'"') {
            String();
        } else {
            // Comes last, since "/" and "(" are operators only when they open no comment. A "#"
            // with no word behind it also lands here and is invalid.
            Operator();
        }
    }

    const QString& m_text;
    QList<tagLexItem>& m_items;
    QList<tagLexItem>& m_trivia;
    const bool m_split;
    qsizetype m_pos = 0;
    int m_line = 0;
    int m_col = 0;
    int m_invalid = 0;
};

} // namespace

int CASTNode::ST_LexAnalysis(const QString& text, QList<tagLexItem>& items, QList<tagLexItem>& trivia,
                             int flag) {
    // Items are appended and the lists are not cleared, so a list used again keeps its earlier
    // items.
    return Lexer(text, items, trivia, flag != 0).Run();
}

bool CASTNode::IsKeyWord(QStringView word) {
    for (QStringView w : ZQM::kStReservedWords)
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool CASTNode::IsElementText(QStringView word) {
    // Plain element: letters, then digits (a point allowed for the bit of a word).
    // Bit group: K, digit count, bit element. Either may carry a Z index or, for D, M, R, W, X, Y
    // and the M, X, Y bit groups, a D index.
    static const QRegularExpression re(QStringLiteral("^(?:"
                                                      "(?:LM|SM|SD|[CDFHMRSTVWXYZ])[0-9][0-9.]*"
                                                      "|(?:LM|SM|[CFHMSTV])[0-9]+Z[0-9]+"
                                                      "|[DRWXY][0-9]+[ZD][0-9]+"
                                                      "|M[0-9]+D[0-9]+"
                                                      "|K[0-9]+(?:LM|SM|[MSXY])[0-9]+(?:Z[0-9]+)?"
                                                      "|K[0-9]+[MXY][0-9]+D[0-9]+"
                                                      ")$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The pattern covers the whole word: D100A is no address and K4M0 is one, while KM0 fails
    // because the digit count is required.
    return re.match(word.toString()).hasMatch();
}

/*
 * Cuts a source line into a mnemonic, operands and comment text, each token keeping its start
 * position for messages. The Splitter moves one index forward through the text: the first word
 * becomes the mnemonic, and a "(" right behind it switches to reading a call's argument list.
 * Later words become operands, and comments are gathered wherever they stand between words. No
 * token is interpreted here; that is left to the callers.
 */
#include "compiler/check/illinesplitter.h"

namespace compiler {

namespace {

bool IsSeparator(QChar c) {
    // Commas count the same as blanks, so "MOV D0,,D1" yields two operands and no error.
    return c == u' ' || c == u'\t' || c == u',' || c == u'\r' || c == u'\n';
}

bool StartsAt(const QString& text, qsizetype i, const char16_t* what) {
    return QStringView(text).mid(i).startsWith(QStringView(what));
}

// Serves one line only: it holds references to the text and the result, which must outlive it, and
// its index is never reset.
class Splitter {
public:
    Splitter(const QString& text, ILLine& line) : m_text(text), m_line(line) {}

    bool Run(CheckMessage& error, int& position) {
        while (true) {
            SkipSeparators();
            if (m_i >= m_text.size())
                return true;
            if (StartsAt(m_text, m_i, u"//")) {
                AppendComment(m_text.mid(m_i + 2).trimmed());
                return true;
            }
            if (StartsAt(m_text, m_i, u"(*")) {
                const qsizetype end = m_text.indexOf(u"*)", m_i + 2);
                if (end < 0)
                    return Fail(CheckMessage::UnterminatedComment, m_i, error, position);
                AppendComment(m_text.mid(m_i + 2, end - m_i - 2).trimmed());
                m_i = end + 2;
                continue;
            }
            // After a call's closing part only separators and comments may follow.
            if (m_line.bStCall)
                return Fail(CheckMessage::MalformedStatement, m_i, error, position);
            if (m_line.mnemonic.text.isEmpty()) {
                m_line.mnemonic = Word();
                // The word is empty when the line starts with "(", which cannot begin a mnemonic.
                if (m_line.mnemonic.text.isEmpty())
                    return Fail(CheckMessage::UnknownInstruction, m_i, error, position);
                // "MOV(* note *) D0" must not become a call, hence the test for a comment opening.
                if (m_i < m_text.size() && m_text[m_i] == u'(' && !StartsAt(m_text, m_i, u"(*")) {
                    if (!Arguments(error, position))
                        return false;
                }
                continue;
            }
            // Strings are cut before Word sees them, since blanks and commas inside the quotes
            // belong to the value. The token keeps its quotes.
            if (m_text[m_i] == u'"') {
                const qsizetype end = m_text.indexOf(u'"', m_i + 1);
                if (end < 0)
                    return Fail(CheckMessage::UnterminatedString, m_i, error, position);
                m_line.operands << ILToken{m_text.mid(m_i, end - m_i + 1), int(m_i)};
                m_i = end + 1;
                continue;
            }
            // Word consumes at least one character here, as separators and "//" are already
            // handled, so the loop always advances. It does not stop at "(*", so such a comment
            // needs a separator after an operand.
            m_line.operands << Word();
        }
    }

private:
    // NAME(a, b); the arguments may hold string constants; the statement ends at ")" and its ";".
    bool Arguments(CheckMessage& error, int& position) {
        // Set before any argument is read, so callers recognise a call even when splitting it
        // fails.
        m_line.bStCall = true;
        ++m_i; // "("
        while (true) {
            while (m_i < m_text.size() && (m_text[m_i] == u' ' || m_text[m_i] == u'\t'))
                ++m_i;
            if (m_i >= m_text.size())
                return Fail(CheckMessage::MalformedStatement, m_i, error, position);
            const qsizetype start = m_i;
            // A leading string is skipped whole, so a "," or ")" within its quotes does not end
            // the argument.
            if (m_text[m_i] == u'"') {
                const qsizetype end = m_text.indexOf(u'"', m_i + 1);
                if (end < 0)
                    return Fail(CheckMessage::UnterminatedString, m_i, error, position);
                m_i = end + 1;
            }
            while (m_i < m_text.size() && m_text[m_i] != u',' && m_text[m_i] != u')')
                ++m_i;
            if (m_i >= m_text.size())
                return Fail(CheckMessage::MalformedStatement, start, error, position);
            const QString argument = m_text.mid(start, m_i - start).trimmed();
            const bool closing = m_text[m_i] == u')';
            // NAME() is a call without operands, while an empty place in NAME(,a) or NAME(a,) is
            // an error.
            if (!argument.isEmpty())
                m_line.operands << ILToken{argument, int(start)};
            else if (!closing || !m_line.operands.isEmpty())
                return Fail(CheckMessage::MalformedOperand, start, error, position);
            ++m_i;
            if (closing)
                break;
        }
        while (m_i < m_text.size() && (m_text[m_i] == u' ' || m_text[m_i] == u'\t'))
            ++m_i;
        // The semicolon is consumed if present; its absence is not an error here.
        if (m_i < m_text.size() && m_text[m_i] == u';')
            ++m_i;
        return true;
    }

    ILToken Word() {
        const qsizetype start = m_i;
        // While the mnemonic is being read it is still empty, so "(" ends the word; in operands
        // "(" is an ordinary character.
        while (m_i < m_text.size() && !IsSeparator(m_text[m_i]) && !StartsAt(m_text, m_i, u"//") &&
               !(m_line.mnemonic.text.isEmpty() && m_text[m_i] == u'('))
            ++m_i;
        return ILToken{m_text.mid(start, m_i - start), int(start)};
    }

    void SkipSeparators() {
        while (m_i < m_text.size() && IsSeparator(m_text[m_i]))
            ++m_i;
    }

    void AppendComment(const QString& text) {
        // Several comments join with a blank: "(* a *) // b" gives "a b".
        m_line.comment = m_line.comment.isEmpty() ? text : m_line.comment + u' ' + text;
    }

    static bool Fail(CheckMessage message, qsizetype at, CheckMessage& error, int& position) {
        error = message;
        position = int(at);
        return false;
    }

    const QString& m_text;
    ILLine& m_line;
    qsizetype m_i = 0;
};

} // namespace

// The line is emptied first; after a failure it holds the tokens read up to the error. The error
// and position are written only on failure.
bool SplitILLine(const QString& text, ILLine& line, CheckMessage& error, int& position) {
    line = ILLine{};
    return Splitter(text, line).Run(error, position);
}

} // namespace compiler

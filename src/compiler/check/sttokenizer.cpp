#include "compiler/check/sttokenizer.h"

#include "compiler/check/sttime.h"

#include <array>
#include <cstring>

namespace compiler {

namespace {

constexpr std::array<const char*, 30> kKeywords = {
    "AND",      "OR",   "XOR",      "NOT",  "MOD", "TRUE",  "FALSE",   "THEN",      "ELSIF", "ELSE",
    "END_IF",   "OF",   "END_CASE", "TO",   "BY",  "DO",    "END_FOR", "END_WHILE", "UNTIL", "END_REPEAT",
    "CONTINUE", "EXIT", "IF",       "CASE", "FOR", "WHILE", "REPEAT",  "RETURN",    "GOTO",  "LABEL"};

// Two-character signs first, so that ":=" is not read as ":".
constexpr std::array<const char*, 9> kPairs = {":=", "=>", "<=", ">=", "<>", "..", "**", "(*", "*)"};
constexpr char kSingles[] = "+-*/&=<>()[],;:";

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : m_text(text) {}

    std::optional<QList<StToken>> Run(StMessage& error) {
        QList<StToken> tokens;
        while (true) {
            SkipBlanks();
            if (m_at >= m_text.size())
                break;
            const StPos start = Pos();
            const QChar c = m_text[m_at];
            if (Looking("//")) {
                while (m_at < m_text.size() && m_text[m_at] != u'\n')
                    Advance();
            } else if (Looking("(*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*)"), m_at + 2);
                if (end < 0) {
                    error = MakeStMessage(CheckMessage::UnterminatedComment, start);
                    return std::nullopt;
                }
                while (m_at < end + 2)
                    Advance();
            } else if (c == u'\'' || c == u'"') {
                const qsizetype close = m_text.indexOf(c, m_at + 1);
                const qsizetype lineEnd = m_text.indexOf(u'\n', m_at + 1);
                if (close < 0 || (lineEnd >= 0 && lineEnd < close)) {
                    error = MakeStMessage(CheckMessage::UnterminatedString, start);
                    return std::nullopt;
                }
                tokens << Take(StTokenKind::String, start, close + 1 - m_at);
            } else if (c == u'#' && m_at + 1 < m_text.size() && IsWordChar(m_text[m_at + 1])) {
                tokens << Take(StTokenKind::Local, start, 1 + WordLength(m_at + 1));
            } else if (c.isDigit()) {
                tokens << Take(StTokenKind::Number, start, NumberLength());
            } else if (const qsizetype prefix = TimePrefixLength()) {
                std::optional<StToken> time = TimeLiteral(start, prefix, error);
                if (!time)
                    return std::nullopt;
                tokens << *time;
            } else if (c.isLetter() || c == u'_') {
                tokens << Take(StTokenKind::Word, start, WordLength(m_at));
            } else if (PairAt()) {
                tokens << Take(StTokenKind::Sign, start, 2);
            } else if (c.unicode() < 128 && std::strchr(kSingles, char(c.unicode()))) {
                tokens << Take(StTokenKind::Sign, start, 1);
            } else {
                error = MakeStMessage(StError::UnexpectedCharacter, start);
                return std::nullopt;
            }
        }
        StToken end;
        end.pos = Pos();
        tokens << end;
        return tokens;
    }

private:
    StPos Pos() const { return StPos{int(m_at), m_line, int(m_at - m_lineStart)}; }

    void Advance() {
        if (m_text[m_at] == u'\n') {
            ++m_line;
            m_lineStart = m_at + 1;
        }
        ++m_at;
    }

    void SkipBlanks() {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            Advance();
    }

    bool Looking(const char* sign) const {
        return QStringView(m_text).mid(m_at).startsWith(QLatin1String(sign));
    }

    const char* PairAt() const {
        for (const char* pair : kPairs) {
            if (Looking(pair))
                return pair;
        }
        return nullptr;
    }

    StToken Take(StTokenKind kind, const StPos& start, qsizetype length) {
        StToken token{kind, m_text.mid(m_at, length), start};
        for (qsizetype i = 0; i < length; ++i)
            Advance();
        return token;
    }

    // A word with its members and word bits ("P_Axis.Pos", "D100.5"); ".." ends it.
    qsizetype WordLength(qsizetype from) const {
        qsizetype end = from;
        while (end < m_text.size()) {
            if (IsWordChar(m_text[end]))
                ++end;
            else if (m_text[end] == u'.' && end + 1 < m_text.size() && IsWordChar(m_text[end + 1]))
                end += 2;
            else
                break;
        }
        return end - from;
    }

    // "T#" or "TIME#" in any case at the current place: the length of the prefix, else 0.
    qsizetype TimePrefixLength() const {
        for (const char* prefix : {"T#", "TIME#"}) {
            if (QStringView(m_text).mid(m_at).startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                return qsizetype(std::strlen(prefix));
        }
        return 0;
    }

    // A time literal as the decimal constant of its milliseconds, so that every later stage reads it
    // as any other integer.
    std::optional<StToken> TimeLiteral(const StPos& start, qsizetype prefix, StMessage& error) {
        const qsizetype length = prefix + WordLength(m_at + prefix);
        const StTimeValue time = ParseStTime(QStringView(m_text).mid(m_at + prefix, length - prefix));
        if (time.status != StTimeStatus::Ok) {
            error = time.status == StTimeStatus::Malformed
                        ? MakeStMessage(StError::MalformedTime, start)
                        : MakeStMessage(CheckMessage::ConstantOutOfRange, start);
            return std::nullopt;
        }
        StToken token = Take(StTokenKind::Number, start, length);
        token.text = QString::number(time.milliseconds);
        return token;
    }

    // Digits with an optional base ("16#1F"), fraction and exponent ("1.5E-3"); ".." ends it.
    qsizetype NumberLength() const {
        qsizetype end = m_at;
        while (end < m_text.size()) {
            const QChar c = m_text[end];
            const bool signOfExponent = (c == u'+' || c == u'-') && end > m_at &&
                                        m_text[end - 1].toUpper() == u'E' &&
                                        !m_text.mid(m_at, end - m_at).contains(u'#');
            if (IsWordChar(c) || c == u'#' || signOfExponent)
                ++end;
            else if (c == u'.' && end + 1 < m_text.size() && m_text[end + 1].isDigit())
                end += 2;
            else
                break;
        }
        return end - m_at;
    }

    const QString& m_text;
    qsizetype m_at = 0;
    int m_line = 0;
    qsizetype m_lineStart = 0;
};

} // namespace

std::optional<QList<StToken>> TokenizeSt(const QString& text, StMessage& error) {
    return Tokenizer(text).Run(error);
}

bool IsStKeyword(const QString& word) {
    for (const char* keyword : kKeywords) {
        if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace compiler

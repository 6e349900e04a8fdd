/*
 * Styles ST text in the Scintilla component and sets its fold levels in the same pass. styleText
 * widens the requested range to whole lines, back over a comment or invalid text begun earlier and
 * on to the text's end while a comment is open, then gives the text to a StyleRun made for this
 * pass. Run tokenises it, walks the tokens once while tracking block depth and open parentheses,
 * and sends the styles as one block. Each finished line leaves its fold level and the next line's
 * parenthesis state in the component, where a later pass starting further down picks them up, so
 * the lines above must have been styled first.
 */
#include "ladrion/editors/stlexer.h"

#include "baslet/core/castnode.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QHash>
#include <QList>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// Sizes both word lists, and IsOneOf accepts only arrays of this size. Openers and closers are not
// paired by index: any closer ends the innermost open level.
constexpr int kOpenWords = 5;
constexpr QStringView kOpeners[kOpenWords] = {u"IF", u"CASE", u"FOR", u"WHILE", u"REPEAT"};
constexpr QStringView kClosers[kOpenWords] = {u"END_IF", u"END_CASE", u"END_FOR", u"END_WHILE",
                                              u"END_REPEAT"};

bool IsOneOf(QStringView word, const QStringView (&words)[kOpenWords]) {
    return std::any_of(std::begin(words), std::end(words),
                       [word](QStringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

// The component's bytes of a text (UTF-8): a surrogate pair counts 4, however the tokenizer split it.
int Utf8Length(QStringView text) {
    int length = 0;
    for (QChar c : text) {
        const char16_t code = c.unicode();
        // 'A' counts 1, 'ä' 2 and '€' 3. The sums have to agree with the component's byte
        // positions, or the styles of all later tokens shift.
        length += c.isHighSurrogate() ? 4 : c.isLowSurrogate() ? 0 : code < 0x80 ? 1 : code < 0x800 ? 2 : 3;
    }
    return length;
}

// Tokens skipped when looking at a token's neighbours, so a space or comment between a name and
// its "(" does not hide the call.
bool IsTrivia(int kind) {
    return kind == LEX_SPACE || kind == LEX_NEWLINE || kind == LEX_COMMENT;
}

// Open parentheses: how many, and which of them opened a call.
struct ParenState {
    int depth = 0;
    quint32 calls = 0;

    // With two parentheses open, of which only the second opened a call, calls is 2 and the state
    // is 2 | (2 << 5) = 66; reading it back gives 66 & 31 = 2 and 66 >> 5 = 2.
    static ParenState FromLineState(int state) { return {state & 0x1F, quint32(state) >> 5}; }
    int ToLineState() const { return depth | int(calls << 5); }
    // True when any open parenthesis belongs to a call, not just the innermost, so in F((a + b))
    // both operands count as inside the call.
    bool InCall() const { return depth > 0 && (calls & ((1u << depth) - 1)) != 0; }
    void Open(bool call) {
        // Limits the call bits to 0 to 25, which fill bits 5 to 30 of the line state and leave its
        // sign bit clear.
        if (depth >= 26)
            return;
        calls = call ? calls | (1u << depth) : calls & ~(1u << depth);
        ++depth;
    }
    void Close() {
        if (depth > 0)
            calls &= ~(1u << --depth);
    }
};

class StyleRun {
public:
    StyleRun(QsciScintilla& editor, const CSTLexer::Classifier& classifier)
        : m_editor(editor), m_classifier(classifier) {}

    void Run(int line, int start, int bytes, const QString& text, bool wholeRest);

private:
    long Send(unsigned int message, unsigned long w = 0, long l = 0) {
        return m_editor.SendScintilla(message, w, l);
    }
    int Classify(const QString& word);
    int StyleOf(int index);
    void FinishLine();
    void TakeLineBreaks(const tagLexItem& item);

    QsciScintilla& m_editor;
    const CSTLexer::Classifier& m_classifier;
    // Classifier answers by upper-case word. The cache lives for one pass only, so a changed
    // declaration shows when the line is next styled.
    QHash<QString, int> m_codes;
    QList<tagLexItem> m_items;
    QList<int> m_nextSignificant; // per item, the index of the next significant item, or -1
    QList<int> m_styles;          // per item
    ParenState m_parens;
    int m_line = 0;
    int m_depth = CSTLexer::kFoldBase;
    // Depth at the start of the current line, while m_depth follows the tokens; FinishLine
    // compares the two.
    int m_lineDepth = CSTLexer::kFoldBase;
    bool m_lowered = false;
    bool m_firstOnLine = true;
};

int StyleRun::Classify(const QString& word) {
    if (!m_classifier)
        return CSTLexer::CODE_UNKNOWN;
    const QString key = word.toUpper();
    auto it = m_codes.constFind(key);
    if (it == m_codes.cend())
        it = m_codes.insert(key, m_classifier(word));
    return it.value();
}

// Reads m_parens as it stands before the token, so Run must call this before it opens or closes a
// parenthesis.
int StyleRun::StyleOf(int index) {
    const tagLexItem& item = m_items[index];
    switch (item.nKind) {
    case LEX_COMMENT:
        return item.strText.startsWith(u"//") ? CSTLexer::STYLE_LINE_COMMENT : CSTLexer::STYLE_BLOCK_COMMENT;
    case LEX_KEYWORD:
        return CSTLexer::STYLE_KEYWORD;
    case LEX_INTEGER:
        return CSTLexer::STYLE_INTEGER;
    case LEX_REAL:
        return CSTLexer::STYLE_REAL;
    case LEX_BASED:
        // 16#FF starts with a digit and is based, T#5s starts with a letter and is typed.
        return item.strText.front().isDigit() ? CSTLexer::STYLE_BASED : CSTLexer::STYLE_TYPED;
    case LEX_STRING:
        return item.strText.startsWith(u'"') ? CSTLexer::STYLE_WSTRING : CSTLexer::STYLE_STRING;
    case LEX_OPERATOR:
        return CSTLexer::STYLE_OPERATOR;
    case LEX_ELEMENT:
        return CSTLexer::STYLE_ELEMENT;
    case LEX_INVALID:
        return CSTLexer::STYLE_INVALID;
    case LEX_IDENTIFIER:
        break;
    default:
        return CSTLexer::STYLE_DEFAULT;
    }
    const int next = m_nextSignificant[index];
    const QString following = next >= 0 ? m_items[next].strText : QString();
    const bool inCall = m_parens.InCall();
    // Tested before the classifier is asked, so in F(Value := Value) the first name is a parameter
    // even when a variable has the same name.
    if (inCall && (following == u":=" || following == u"=>"))
        return CSTLexer::STYLE_PARAMETER;
    const int code = Classify(item.strText);
    const bool opensCall = following == u"(";
    // The code is in the low byte; kInstanceFlag lies above it and must be masked off.
    switch (code & 0xFF) {
    case CSTLexer::CODE_KEYWORD:
        return CSTLexer::STYLE_KEYWORD;
    case CSTLexer::CODE_INSTRUCTION:
        return CSTLexer::STYLE_FUNCTION;
    case CSTLexer::CODE_ELEMENT:
        return CSTLexer::STYLE_ELEMENT;
    case CSTLexer::CODE_VAR_ERROR:
        return CSTLexer::STYLE_VAR_ERROR;
    case CSTLexer::CODE_UNIT_ITEM:
        return opensCall && (code & CSTLexer::kInstanceFlag) ? CSTLexer::STYLE_INSTANCE
                                                             : CSTLexer::STYLE_FUNCTION;
    case CSTLexer::CODE_LOCAL:
    case CSTLexer::CODE_GLOBAL:
        return opensCall ? CSTLexer::STYLE_INSTANCE : CSTLexer::STYLE_VARIABLE;
    default:
        return inCall ? CSTLexer::STYLE_CALL_OPERAND : CSTLexer::STYLE_DEFAULT;
    }
}

void StyleRun::FinishLine() {
    // An IF line at base has own level 1024 and next level 1025, so it becomes a header. ELSE
    // starts at 1025, is lowered to 1024 and becomes a header for its own part. END_IF starts at
    // 1025 with m_depth back at 1024, so it is no header and folds away with the block.
    const int own = std::max(CSTLexer::kFoldBase, m_lineDepth - (m_lowered ? 1 : 0));
    const int level = own | (m_depth > own ? CSTLexer::kFoldHeader : 0) | (m_depth << 16);
    Send(Sci::SCI_SETFOLDLEVEL, m_line, level);
    ++m_line;
    Send(Sci::SCI_SETLINESTATE, m_line, m_parens.ToLineState());
    m_lineDepth = m_depth;
    m_lowered = false;
    m_firstOnLine = true;
}

void StyleRun::TakeLineBreaks(const tagLexItem& item) {
    const QString& text = item.strText;
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // CR LF counts once, at its LF; a lone CR counts by itself.
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++breaks;
    }
    if (breaks == 0)
        return;
    // A comment over several lines folds like a block; a line break token only ends its line.
    const bool block = item.nKind != LEX_NEWLINE;
    // Raised before the breaks so that the comment's first line becomes a header, and put back
    // after them, so the closing line still lies inside the fold.
    if (block)
        ++m_depth;
    for (int i = 0; i < breaks; ++i)
        FinishLine();
    if (block)
        m_depth = std::max(CSTLexer::kFoldBase, m_depth - 1);
}

void StyleRun::Run(int line, int start, int bytes, const QString& text, bool wholeRest) {
    QList<tagLexItem> trivia;
    CASTNode::ST_LexAnalysis(text, m_items, trivia, 0);
    m_nextSignificant.resize(m_items.size());
    int next = -1;
    // Walking backwards finds each token's next significant neighbour in one pass.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        m_nextSignificant[i] = next;
        if (!IsTrivia(m_items[i].nKind))
            next = int(i);
    }
    m_line = line;
    m_parens = ParenState::FromLineState(line > 0 ? int(Send(Sci::SCI_GETLINESTATE, line)) : 0);
    // The previous line's stored next level is this line's starting depth; a line with none stored
    // gives 0 and is lifted to the base.
    const int previous = line > 0 ? CSTLexer::NextLevel(int(Send(Sci::SCI_GETFOLDLEVEL, line - 1))) : 0;
    m_depth = m_lineDepth = std::max(CSTLexer::kFoldBase, previous);

    QByteArray styles;
    styles.reserve(text.size() + text.size() / 2);
    int lastStyle = CSTLexer::STYLE_DEFAULT;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const tagLexItem& item = m_items[i];
        const int style = StyleOf(int(i));
        if (item.nKind == LEX_KEYWORD) {
            if (IsOneOf(item.strText, kOpeners))
                ++m_depth;
            else if (IsOneOf(item.strText, kClosers))
                m_depth = std::max(CSTLexer::kFoldBase, m_depth - 1);
            else if (m_firstOnLine && (item.strText.compare(u"ELSE", Qt::CaseInsensitive) == 0 ||
                                       item.strText.compare(u"ELSIF", Qt::CaseInsensitive) == 0))
                m_lowered = true;
        } else if (item.nKind == LEX_OPERATOR && item.strText == u"(") {
            // A parenthesis opens a call only right after a function or instance name: the one in
            // "a * (b + c)" does not.
            m_parens.Open(lastStyle == CSTLexer::STYLE_FUNCTION || lastStyle == CSTLexer::STYLE_INSTANCE);
        } else if (item.nKind == LEX_OPERATOR && item.strText == u")") {
            m_parens.Close();
        }
        if (!IsTrivia(item.nKind)) {
            m_firstOnLine = false;
            lastStyle = style;
        }
        // Positions come only from adding up token lengths, so the tokens have to cover the text
        // without gaps, spaces included.
        styles.append(Utf8Length(item.strText), char(style));
        TakeLineBreaks(item);
    }
    // The last line of the text has no line break to end it.
    if (wholeRest || (!text.endsWith(u'\n') && !text.endsWith(u'\r')))
        FinishLine();
    // Cuts or pads to the exact range. The sum can differ, for instance when an invalid byte was
    // decoded to a replacement character that counts 3.
    styles.resize(bytes, char(CSTLexer::STYLE_DEFAULT));
    Send(Sci::SCI_STARTSTYLING, start, 0);
    m_editor.SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
}

} // namespace

CSTLexer::CSTLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString CSTLexer::description(int style) const {
    return style >= STYLE_DEFAULT && style <= STYLE_INSTANCE ? QStringLiteral("ST %1").arg(style) : QString();
}

void CSTLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    auto send = [ed](unsigned int message, unsigned long w = 0, long l = 0) {
        return int(ed->SendScintilla(message, w, l));
    };
    const int length = send(Sci::SCI_GETLENGTH);
    int line = send(Sci::SCI_LINEFROMPOSITION, std::clamp(start, 0, length));
    // Text that runs over line ends (block comments, an unterminated one) is tokenised from its start.
    for (;;) {
        start = send(Sci::SCI_POSITIONFROMLINE, line);
        if (start <= 0)
            break;
        // The style left on the preceding line break by an earlier pass tells whether a comment or
        // invalid text runs into this line. The loop repeats because the line found may itself
        // begin inside another one.
        const int before = send(Sci::SCI_GETSTYLEAT, start - 1);
        if (before != STYLE_BLOCK_COMMENT && before != STYLE_INVALID)
            break;
        int p = start - 1;
        while (p > 0 && send(Sci::SCI_GETSTYLEAT, p - 1) == before)
            --p;
        const int commentLine = send(Sci::SCI_LINEFROMPOSITION, p);
        if (commentLine == line)
            break;
        line = commentLine;
    }
    const int endLine = send(Sci::SCI_LINEFROMPOSITION, std::clamp(end, 0, length));
    int stop =
        endLine + 1 < send(Sci::SCI_GETLINECOUNT) ? send(Sci::SCI_POSITIONFROMLINE, endLine + 1) : length;
    // An empty text still goes on, so that its one line gets a fold level.
    if (stop <= start && length > 0)
        return;
    auto textOf = [ed](int from, int to) {
        // One byte more than the range, for the terminating null that SCI_GETTEXTRANGE writes.
        QByteArray bytes(to - from + 1, Qt::Uninitialized);
        ed->SendScintilla(Sci::SCI_GETTEXTRANGE, long(from), long(to), bytes.data());
        bytes.truncate(to - from);
        return QString::fromUtf8(bytes);
    };
    QString text = textOf(start, stop);
    // A comment opened and not closed in the range may close further on: the rest is taken whole.
    if (stop < length) {
        QList<tagLexItem> items;
        QList<tagLexItem> trivia;
        CASTNode::ST_LexAnalysis(text, items, trivia, 0);
        // Only an unclosed comment widens the range; an unterminated string is invalid too but
        // starts differently.
        if (!items.isEmpty() && items.back().nKind == LEX_INVALID &&
            (items.back().strText.startsWith(u"(*") || items.back().strText.startsWith(u"/*"))) {
            stop = length;
            text = textOf(start, stop);
        }
    }
    StyleRun(*ed, m_classifier).Run(line, start, stop - start, text, stop >= length);
}

/*
 * Keeps a program as one string with line feeds between its lines, next to the addressing mode and
 * the call numbers. The address conversion and the renaming of IL calls split the string into
 * lines, cut each line with ILLine, change single words and join everything again, so spacing and
 * comments survive. Renaming in ST works on lexer items instead, and the search runs over the
 * whole string. The addressing mode tells which form the operands are in, so text and mode have to
 * change together.
 */
#include "baslet/core/ildata.h"

#include "baslet/core/castnode.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/myersdiff.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/gvtlist.h"
#include "platform/archive.h"

#include <QFileInfo>

IMPLEMENT_RUNTIME_CLASS(CILData, CTextBaseData, 1)

namespace {

// One IL line cut into its pieces: separators and words in order, and the comment ("//" to the end,
// outside double quotes).
struct ILLine {
    QStringList pieces; // alternating: separator run (maybe empty), word, separator run, word, ...
    QString comment;

    // "LD X0, Y1 // c" gives the comment "// c" and the pieces "", "LD", " ", "X0", ", ", "Y1", "
    // ". Blanks, commas and "//" inside double quotes do not split, so a quoted text stays within
    // one word.
    explicit ILLine(const QString& line) {
        QString code = line;
        bool quoted = false;
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == u'"')
                quoted = !quoted;
            else if (!quoted && line[i] == u'/' && line[i + 1] == u'/') {
                code = line.left(i);
                comment = line.mid(i);
                break;
            }
        }
        QString piece;
        bool inWord = false;
        quoted = false;
        for (QChar c : code) {
            const bool sep = !quoted && CILData::IsWhitespaceChar(c, 1);
            // The state starts as "in a separator", so a line that begins with a word first files
            // an empty separator. That keeps the words at the odd indexes, which Word relies on.
            if (sep == inWord) { // switch between a word and a separator run
                pieces.append(piece);
                piece.clear();
                inWord = !sep;
            }
            if (c == u'"')
                quoted = !quoted;
            piece += c;
        }
        pieces.append(piece); // the form is: separator, word, separator, word, ... (separators may be empty)
    }
    // Halving works with or without a separator at the end: 7 pieces and 6 pieces both mean 3
    // words, and the single empty piece of an empty line means none.
    int WordCount() const { return int(pieces.size() / 2); }
    QString& Word(int i) { return pieces[1 + 2 * i]; }
    QString Text() const { return pieces.join(QString()) + comment; }
};

// An empty text gives one empty line, not an empty list. A CR without a following LF stays in its
// line.
QStringList SplitLines(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return normal.split(u'\n');
}

} // namespace

CILData::CILData() {
    int showSymbol = 0;
    if (CResourceCenter::GetData(QStringLiteral("bShowSymbol"), showSymbol))
        m_nAddressWay = showSymbol ? ADDRESS_WAY_SYMBOLS : ADDRESS_WAY_ELEMENTS;
}

CILData::~CILData() = default;

void CILData::DeleteContents() {
    CTextBaseData::DeleteContents();
    m_callNumbers.clear();
}

void CILData::Serialize(CArchive& ar) {
    CTextBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << qint32(m_nAddressWay);
        ar.WriteCount(quint32(m_callNumbers.size()));
        for (qint32 n : m_callNumbers)
            ar << n;
        return;
    }
    // Mode and call numbers are read into locals and stored after the last read, so an archive
    // error in between leaves both members as they were.
    const qint32 way = ar.Read<qint32>();
    QList<qint32> calls;
    for (quint32 n = ar.ReadCount(); n > 0; --n)
        calls.append(ar.Read<qint32>());
    m_nAddressWay = way ? ADDRESS_WAY_SYMBOLS : ADDRESS_WAY_ELEMENTS;
    m_callNumbers = calls;
}

bool CILData::IsWhitespaceChar(QChar ch, int flag) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || (flag && ch == u',');
}

QString CILData::FormatILLine(const QString& line) {
    ILLine parts(line);
    // Without a word only the comment remains: its indentation goes, and a line of blanks becomes
    // empty.
    if (parts.WordCount() == 0) {
        qsizetype i = 0;
        while (i < parts.comment.size() && IsWhitespaceChar(parts.comment[i], 0))
            ++i;
        return parts.comment.mid(i);
    }
    const QString mnemonic = parts.Word(0).toUpper();
    QString out = mnemonic;
    int tabs = 0;
    if (parts.WordCount() > 1) {
        tabs = mnemonic.size() > 7 ? 1 : 2;
        out += QString(tabs, u'\t');
        for (int i = 1; i < parts.WordCount(); ++i)
            out += u' ' + parts.Word(i);
    }
    if (!parts.comment.isEmpty()) {
        // Operands and blanks together fill 28 characters after the tabs: "ld x0,y1 //c" becomes
        // "LD", two tabs, " x0 y1" (6 characters), 22 blanks and the comment. Operands of 28
        // characters or more still get one blank before the comment.
        const int blanks = std::max(1, int(mnemonic.size()) + tabs - int(out.size()) + 28);
        out += QString(blanks, u' ') + parts.comment;
    }
    return out;
}

// The first line goes in without a line feed before it, so an empty line added to an empty program
// leaves no trace.
void CILData::AddNewLine(const QString& text, int noFormat) {
    const QString line = noFormat ? text : FormatILLine(text);
    m_strText = m_strText.isEmpty() ? line : m_strText + u'\n' + line;
}

bool CILData::GetLineText(int index, QString& text) const {
    if (index < 0 || index >= LineCount())
        return false;
    text = m_strText.section(u'\n', index, index);
    return true;
}

bool CILData::SetAddressWay(int mode, const CGVTList* globals, int force) {
    mode = mode ? ADDRESS_WAY_SYMBOLS : ADDRESS_WAY_ELEMENTS;
    const bool convert = mode != m_nAddressWay || force;
    // The mode is recorded before the early return, so an empty program takes it too; a result of
    // false speaks of the text alone.
    m_nAddressWay = mode;
    if (!convert || m_strText.isEmpty())
        return false;
    auto translate = [&](const QString& word) -> QString {
        QString out;
        if (mode == ADDRESS_WAY_SYMBOLS) {
            // The local table is asked first, so an address named in both tables becomes the local
            // name. The "#" put before it sends the way back to the local table.
            if (m_LVTList.FindNameByAddress(word, out))
                return QStringLiteral("#") + out;
            if (globals && globals->FindNameByAddress(word, out))
                return out;
        } else {
            if (word.startsWith(u'#')) {
                // A "#" name that the local table lacks is not looked up among the globals; the
                // word stays as it is.
                if (m_LVTList.FindAddressByName(word, out))
                    return out;
            } else if (globals && globals->FindAddressByName(word, out)) {
                return out;
            }
        }
        return word;
    };
    QStringList lines = m_strText.split(u'\n');
    for (QString& text : lines) {
        ILLine line(text);
        if (line.WordCount() < 2)
            continue;
        // The targets of CALL and ASC are no operands.
        const QString mnemonic = line.Word(0).toUpper();
        if (mnemonic == u"CALL" || mnemonic == u"ASC")
            continue;
        for (int i = 1; i < line.WordCount(); ++i)
            if (!line.Word(i).startsWith(u'"'))
                line.Word(i) = translate(line.Word(i));
        text = line.Text();
    }
    const QString converted = lines.join(u'\n');
    if (converted == m_strText)
        return false;
    m_strText = converted;
    return true;
}

bool CILData::UpdateCallName(const QString& oldName, const QString& newName, int fileType) {
    QString result;
    if (fileType == 18) { // ST: "CALL old" and "old(" calls
        QList<tagLexItem> items, trivia;
        CASTNode::ST_LexAnalysis(m_strText, items, trivia, 0);
        // Index of the nearest item from the given one in the direction of step, passing over
        // blanks, line breaks and comments; -1 when an end of the list is reached first. A call is
        // thus recognised even with a comment between the name and "(".
        auto significant = [&](qsizetype from, int step) {
            for (qsizetype k = from; k >= 0 && k < items.size(); k += step)
                if (items[k].nKind != LEX_SPACE && items[k].nKind != LEX_NEWLINE &&
                    items[k].nKind != LEX_COMMENT)
                    return k;
            return qsizetype(-1);
        };
        for (qsizetype i = 0; i < items.size(); ++i) {
            tagLexItem& item = items[i];
            if (item.nKind == LEX_IDENTIFIER && item.strText.compare(oldName, Qt::CaseInsensitive) == 0) {
                const qsizetype next = significant(i + 1, 1);
                const qsizetype prev = significant(i - 1, -1);
                // The name must stand before "(" or after CALL; a plain identifier spelled the
                // same is no call and keeps its name.
                if ((next >= 0 && items[next].strText == u"(") ||
                    (prev >= 0 && items[prev].strText.compare(u"CALL", Qt::CaseInsensitive) == 0))
                    item.strText = newName;
            }
            result += item.strText;
        }
    } else {
        QStringList lines = m_strText.split(u'\n');
        for (QString& text : lines) {
            ILLine line(text);
            if (line.WordCount() < 2 || line.Word(0).compare(u"CALL", Qt::CaseInsensitive) != 0)
                continue;
            // An FB call names its instance after a colon ("CALL FB_Motor:m1"); the instance stays.
            const QString target = line.Word(1);
            // Without a colon the index is -1 and left(-1) yields the whole target. Renaming
            // FB_Motor to FB_Pump turns "FB_Motor:m1" into "FB_Pump:m1", because ":m1" is appended
            // again from the old target.
            const qsizetype colon = target.indexOf(u':');
            if (target.left(colon).compare(oldName, Qt::CaseInsensitive) == 0) {
                line.Word(1) = newName + (colon < 0 ? QString() : target.mid(colon));
                text = line.Text();
            }
        }
        result = lines.join(u'\n');
    }
    if (result == m_strText)
        return false;
    m_strText = result;
    return true;
}

void CILData::UpdateCompareData(CILData& other, QByteArray& bytes) {
    const QStringList own = SplitLines(m_strText);
    const QStringList theirs = SplitLines(other.m_strText);
    CMyersDiff diff;
    bytes.clear();
    // The other text goes in first, so each aligned pair holds the other's index first and the own
    // index second; a negative index means that side has no line there. Swapping the arguments
    // would swap the two "only" marks. On failure bytes stays empty.
    if (!diff.SetStringArr(theirs, own))
        return; // too different to align: both texts stay as they are
    QStringList alignedOwn, alignedOther;
    // Lines only in one text face an empty line on the other side.
    for (const auto& [t, o] : diff.GetAlignedPairs()) {
        alignedOwn << (o >= 0 ? own[o] : QString());
        alignedOther << (t >= 0 ? theirs[t] : QString());
        if (t >= 0 && o >= 0)
            bytes.append(own[o] == theirs[t] ? CMP_SAME : CMP_CHANGED);
        else
            bytes.append(o >= 0 ? CMP_OWN_ONLY : CMP_OTHER_ONLY);
    }
    m_strText = alignedOwn.join(u'\n');
    other.m_strText = alignedOther.join(u'\n');
    // The texts now hold inserted lines, so the markers of both are dropped rather than kept at
    // their old places.
    m_markers.clear();
    other.m_markers.clear();
}

int CILData::FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord, int isST,
                        int report) const {
    if (text.isEmpty())
        return 0;
    // Most units of a project-wide find hold no hit, so the text is searched whole, without a copy per
    // line; a match is then placed in its line, which counts as the text between line feeds less the CR
    // of a CR LF pair.
    auto find = [&](qsizetype from) {
        return matchCase ? m_strText.indexOf(text, from) : g_FindCaseBlind(m_strText, text, from);
    };
    auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; };
    const QStringView all(m_strText);
    QString file;
    int total = 0;
    int line = 0;
    qsizetype lineStart = 0;
    qsizetype lineEnd = -1; // of the line at lineStart, found when a match reaches it
    bool commentLine = false;
    // The search resumes one character after the last match, not behind it, so overlapping hits
    // count: "aa" occurs twice in "aaa".
    for (qsizetype at = find(0); at >= 0; at = find(at + 1)) {
        // Line bounds are worked out again only when a match lies beyond the current line; further
        // matches in the same line reuse them, and the line number grows by one for each feed
        // passed.
        if (lineEnd < 0 || at > lineEnd) {
            for (qsizetype feed = all.indexOf(u'\n', lineStart); feed >= 0 && feed < at;
                 feed = all.indexOf(u'\n', lineStart)) {
                lineStart = feed + 1;
                ++line;
            }
            lineEnd = all.indexOf(u'\n', lineStart);
            if (lineEnd < 0)
                lineEnd = all.size();
            else if (lineEnd > lineStart && all[lineEnd - 1] == u'\r')
                --lineEnd;
            commentLine = !isST && all.sliced(lineStart, lineEnd - lineStart).trimmed().startsWith(u"//");
        }
        const qsizetype end = at + text.size();
        // A match that runs past the end of its line does not count, so a search text holding a
        // line feed finds nothing.
        if (commentLine || end > lineEnd)
            continue;
        // Neighbours are looked at only inside the line. As "#" counts as a word character, "m1"
        // is no whole word in "#m1", just as "X1" is none in "X10".
        if (wholeWord && ((at > lineStart && wordChar(all[at - 1])) || (end < lineEnd && wordChar(all[end]))))
            continue;
        ++total;
        if (report) {
            if (file.isEmpty())
                file = QFileInfo(path).fileName();
            AddMessageToFindPage(file, line, m_strText.sliced(lineStart, lineEnd - lineStart));
        }
    }
    return total;
}

void CILData::AddMessageToFindPage(const QString& file, int line, const QString& text) {
    auto record = std::make_unique<tagErrorMessage>();
    record->nPage = ERROR_PAGE_FIND;
    record->strFilePath = file;
    record->strObject = file;
    record->strMessage = text.trimmed();
    record->nPosKind = ERROR_POS_LINE;
    record->nLine = line;
    CErrorCenter::AddMessage(std::move(record));
}

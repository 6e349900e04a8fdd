#include "ladrion/editors/illine.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "compiler/compilerinterfaces.h"
#include "platform/formatter.h"

#include <QRegularExpression>

namespace {

bool Matches(const QString& word, const QRegularExpression& pattern) {
    return pattern.match(word).hasMatch();
}

} // namespace

bool IsILSeparator(QChar c) {
    return c == u'\t' || c == u'\n' || c == u' ' || c == u',';
}

int ILWordKindAt(const QString& firstWord, int index) {
    if (index != 1)
        return IL_WORD_PLAIN;
    if (firstWord.compare(u"CALL", Qt::CaseInsensitive) == 0)
        return IL_WORD_CALL_TARGET;
    if (firstWord.compare(u"ASC", Qt::CaseInsensitive) == 0)
        return IL_WORD_ASC_TEXT;
    return IL_WORD_PLAIN;
}

int ILConstantStyle(const QString& word) {
    static const QRegularExpression binary(QStringLiteral("^2#[01]+$"));
    static const QRegularExpression octal(QStringLiteral("^8#[0-7]+$"));
    static const QRegularExpression hex(QStringLiteral("^16#[0-9a-fA-F]+$"));
    // A lone sign or a lone point counts, as the editor always coloured them.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]*\\.?[0-9]*$"));
    static const QRegularExpression real(QStringLiteral("^([+-][0-9]*|[0-9]+)\\.[0-9]+[Ee][+0-9-][0-9]*$"));
    // Every constant starts with a digit, a sign or a point: other words are told apart at once.
    if (word.isEmpty() || !(word[0].isDigit() || word[0] == u'+' || word[0] == u'-' || word[0] == u'.'))
        return -1;
    if (Matches(word, hex))
        return IL_STYLE_HEX;
    if (Matches(word, octal))
        return IL_STYLE_OCTAL;
    if (Matches(word, binary))
        return IL_STYLE_BINARY;
    if (Matches(word, decimal) || Matches(word, real))
        return IL_STYLE_DECIMAL;
    return -1;
}

bool IsILElementAddress(const QString& word) {
    // Plain (D100, D100.5), composite (K4M0), indexed by Z (D100Z2, K4M0Z1) and by D (D100D2, K4M0D1).
    static const QRegularExpression address(
        QStringLiteral("^(?:(?:LM|SM|SD|[CDFHMRSTVWXYZ])[0-9.]+"
                       "|K[0-9]+(?:LM|SM|[MSXY])[0-9]+"
                       "|(?:(?:LM|SM|[CDFHMRSTVWXY])[0-9]+|K[0-9]+(?:LM|SM|[MSXY])[0-9]+)Z[0-9]+"
                       "|(?:[DMRWXY][0-9]+|K[0-9]+[MXY][0-9]+)D[0-9]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    return !word.isEmpty() && word[0].isLetter() && (word.back().isDigit() || word.back() == u'.') &&
           Matches(word, address);
}

int ILWordStyle(const QString& word, int kind, const ILWordContext& context) {
    if (kind == IL_WORD_CALL_TARGET) {
        const QString unit = word.section(u':', 0, 0);
        return context.isUnit && context.isUnit(unit) ? IL_STYLE_UNIT : IL_STYLE_ERROR;
    }
    if (kind == IL_WORD_ASC_TEXT)
        return word.size() <= 8 ? IL_STYLE_DECIMAL : IL_STYLE_ERROR;
    if (const int constant = ILConstantStyle(word); constant >= 0)
        return constant;
    if (context.isInstruction && context.isInstruction(word))
        return IL_STYLE_INSTRUCTION;
    if (IsILElementAddress(word))
        return IL_STYLE_ADDRESS;
    if (word.startsWith(u'#'))
        return context.isLocal && context.isLocal(word.mid(1)) ? IL_STYLE_LOCAL : IL_STYLE_ERROR;
    return context.isGlobal && context.isGlobal(word) ? IL_STYLE_GLOBAL : IL_STYLE_ERROR;
}

QList<int> StyleTextLine(const QString& text, int state, bool quotes, const WordStyler& wordStyle) {
    QList<int> styles(text.size(), IL_STYLE_DEFAULT);
    const qsizetype comment = text.indexOf(u"//");
    if (state == LINE_STATE_INVALID) {
        for (qsizetype i = 0; i < text.size(); ++i)
            styles[i] = comment >= 0 && i >= comment ? IL_STYLE_COMMENT : IL_STYLE_ERROR;
        return styles;
    }
    int index = 0;
    qsizetype start = -1; // of the word being read
    auto finish = [&](qsizetype end) {
        if (start < 0)
            return;
        const int style = wordStyle(text.mid(start, end - start), index++);
        for (qsizetype i = start; i < end; ++i)
            styles[i] = style;
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quotes && c == u'"') {
            finish(i);
            const qsizetype close = text.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            for (qsizetype k = i; k < end; ++k)
                styles[k] = IL_STYLE_DECIMAL;
            ++index;
            i = end - 1;
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'/') {
            finish(i);
            for (qsizetype k = i; k < text.size(); ++k)
                styles[k] = IL_STYLE_COMMENT;
            return styles;
        }
        if (IsILSeparator(c)) {
            finish(i);
            continue;
        }
        if (start < 0)
            start = i;
    }
    finish(text.size());
    return styles;
}

QList<int> StyleILLine(const QString& text, int state, const ILWordContext& context) {
    QString first;
    return StyleTextLine(text, state, true, [&](const QString& word, int index) {
        if (index == 0)
            first = word;
        return ILWordStyle(word, ILWordKindAt(first, index), context);
    });
}

bool ValidateILLine(const QString& text, ICompileExecuter* verifier, QString& message,
                    tagCheckResult& result) {
    message.clear();
    result = tagCheckResult();
    if (text.isEmpty() || !verifier)
        return true;
    if (verifier->Check(text, &result, 0, 0, 0))
        return true;
    for (qsizetype i = 0; i < result.lstMsgCodes.size(); ++i) {
        tagErrorMessage record;
        record.strCode = result.lstMsgCodes[i];
        const int arg = result.lstMsgArgs.value(i, 0);
        const int arg2 = result.lstMsgArgs2.value(i, -1);
        QString line = record.strCode;
        if (CErrorCenter::GetMessageText(&record))
            line = arg2 == -1 ? platform::FormatText(record.strMessage, arg)
                              : platform::FormatText(record.strMessage, arg, arg2);
        message += line + u'\n';
    }
    return false;
}

QString FormatILLine(const QString& text, const tagCheckResult& result) {
    if (result.strInstruction.isEmpty()) {
        qsizetype i = 0;
        while (i < text.size() && CILData::IsWhitespaceChar(text[i], 0))
            ++i;
        return text.mid(i);
    }
    return CILData::FormatILLine(text);
}

int CollectILElements(const tagCheckResult& result, QMap<QString, int>* elements) {
    const bool call = result.strInstruction.compare(u"CALL", Qt::CaseInsensitive) == 0;
    int count = 0;
    for (qsizetype i = 0; i < result.lstOperands.size(); ++i) {
        if (result.lstSkipFlags.value(i, 0) == 1 || (call && i == 0))
            continue;
        const QString& operand = result.lstOperands[i];
        if (operand.startsWith(u'#'))
            continue;
        ++count;
        if (elements)
            elements->insert(operand, result.lstDataTypes.value(i, 0));
    }
    return count;
}

QString FirstILWord(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    while (i < text.size() && !IsILSeparator(text[i]) && !text.mid(i).startsWith(u"//"))
        ++i;
    return text.mid(start, i - start);
}

/*
 * Turns an operand's text into the form stored in the user code image. ShortForm proposes a
 * compact form and EncodeOperand accepts it only if it decodes to the same text.
 */
#include "compiler/build/operandcodec.h"

#include <QRegularExpression>

namespace compiler {

namespace {

// The order counts: H12 also looks like an element but is taken as hex. Lower case matches no
// pattern. K3000000000 matches the decimal one, exceeds 32 bits and gets no short form.
std::optional<ucd::Operand> ShortForm(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("^K(-?[0-9]{1,10})$"));
    static const QRegularExpression hex(QStringLiteral("^H([0-9A-F]{1,8})$"));
    static const QRegularExpression element(QStringLiteral("^([A-Z]{1,4})([0-9]{1,9})$"));
    bool ok = false;
    if (const auto m = decimal.match(text); m.hasMatch()) {
        const qlonglong v = m.captured(1).toLongLong(&ok);
        if (ok && v >= INT32_MIN && v <= INT32_MAX)
            return ucd::Operand{ucd::FORM_DECIMAL, {}, std::uint32_t(std::int32_t(v))};
    } else if (const auto h = hex.match(text); h.hasMatch()) {
        return ucd::Operand{ucd::FORM_HEX, {}, h.captured(1).toUInt(&ok, 16)};
    } else if (const auto e = element.match(text); e.hasMatch()) {
        return ucd::Operand{ucd::FORM_ELEMENT, e.captured(1).toStdString(), e.captured(2).toUInt(&ok)};
    }
    return std::nullopt;
}

} // namespace

// D010 and D10 parse alike, so the comparison keeps as text whichever spelling OperandText does
// not return.
ucd::Operand EncodeOperand(const QString& text) {
    if (const auto op = ShortForm(text); op && ucd::OperandText(*op) == text.toStdString())
        return *op;
    return ucd::Operand{ucd::FORM_TEXT, text.toStdString(), 0};
}

} // namespace compiler

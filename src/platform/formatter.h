#pragma once
// Texts of the language table used as printf formats, checked against their arguments.
//
//   FormatText(text, 3, name)   // text "%d items in %s"
//
// Each placeholder must meet an argument of its kind: integer conversions (d i u o x X, and c) take
// integers, floating conversions (f F e E g G a A) take floating values, s and S take texts, c also takes
// a QChar; '*' widths and precisions take integers. Length modifiers h and hh cut the value to 16 and 8
// bits, ll and I64 keep 64 bits, and every other integer conversion works on 32 bits, as on the original
// platform. When a placeholder has no argument or one of another kind, or the text holds a placeholder
// this formatter does not know (%n, %p, positional %1$d), the text is returned as it stands, unformatted,
// and the mismatch is logged. Arguments left over are ignored, as printf does.

#include <QString>

#include <concepts>
#include <initializer_list>

namespace platform {

class FormatArg {
public:
    enum class Kind { Integer, Floating, Text, Character };

    template <typename T>
    requires std::integral<T> FormatArg(T value)
        : m_kind(Kind::Integer), m_integer(static_cast<qint64>(value)) {}
    template <typename T>
    requires std::floating_point<T> FormatArg(T value)
        : m_kind(Kind::Floating), m_floating(static_cast<double>(value)) {}
    FormatArg(const QString& text) : m_kind(Kind::Text), m_text(text) {}
    FormatArg(const char16_t* text) : m_kind(Kind::Text), m_text(QString::fromUtf16(text)) {}
    FormatArg(const char* text) : m_kind(Kind::Text), m_text(QString::fromUtf8(text)) {}
    FormatArg(QChar ch) : m_kind(Kind::Character), m_text(ch) {}

    Kind GetKind() const { return m_kind; }
    qint64 Integer() const { return m_integer; }
    double Floating() const { return m_floating; }
    const QString& Text() const { return m_text; }

private:
    Kind m_kind;
    qint64 m_integer = 0;
    double m_floating = 0;
    QString m_text;
};

// The formatted text, or format itself when the placeholders and arguments do not match (then *matched,
// when given, is false).
QString FormatTextArgs(const QString& format, std::initializer_list<FormatArg> args, bool* matched = nullptr);

template <typename... Args> QString FormatText(const QString& format, const Args&... args) {
    return FormatTextArgs(format, {FormatArg(args)...});
}

} // namespace platform

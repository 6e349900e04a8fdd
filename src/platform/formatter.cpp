/*
 * Formats text from a printf-style format and a list of typed arguments. Run copies plain
 * characters and, at each percent sign, parses a specification, takes the next argument and
 * converts it, checking the argument's kind against the conversion. Any mismatch travels up as
 * nullopt and ends the run, and FormatTextArgs then logs it and returns the format unchanged.
 * Format position and argument pointer only move forward, so a Formatter serves for one Run.
 */
#include "platform/formatter.h"

#include "platform/applog.h"

#include <cstdio>
#include <optional>

namespace platform {
namespace {

// One parsed specification. "%-8.3hd" gives flags "-", width 8, precision 3, bits 16 and
// conversion 'd'.
struct Spec {
    QString flags;
    int width = -1;     // -1: none
    int precision = -1; // -1: none
    int bits = 32;      // integer width the conversion works on
    char16_t conversion = 0;
};

class Formatter {
public:
    Formatter(const QString& format, std::initializer_list<FormatArg> args)
        : m_format(format), m_args(args.begin()), m_argsEnd(args.end()) {}

    std::optional<QString> Run() {
        QString out;
        out.reserve(m_format.size() + 16);
        while (m_pos < m_format.size()) {
            const QChar ch = m_format[m_pos++];
            if (ch != u'%') {
                out.append(ch);
                continue;
            }
            // "%%" is handled before any parsing because it takes no argument: "%d%%" with 50
            // gives "50%".
            if (Peek() == u'%') {
                ++m_pos;
                out.append(u'%');
                continue;
            }
            std::optional<Spec> spec = ParseSpec();
            if (!spec)
                return std::nullopt;
            // Taken after ParseSpec, since a '*' for width or precision consumes its argument
            // ahead of the value. Running out of arguments is a mismatch; arguments left over at
            // the end are not.
            const FormatArg* arg = NextArg();
            if (!arg)
                return std::nullopt;
            std::optional<QString> piece = Convert(*spec, *arg);
            if (!piece)
                return std::nullopt;
            out.append(*piece);
        }
        return out;
    }

private:
    // Returns 0 at the end of the format, so the parsing steps can look ahead without checking
    // bounds themselves.
    char16_t Peek() const { return m_pos < m_format.size() ? m_format[m_pos].unicode() : 0; }
    const FormatArg* NextArg() { return m_args == m_argsEnd ? nullptr : m_args++; }

    // A number of digits, or '*' taking an integer argument; -1 when absent, nullopt on a mismatch.
    std::optional<int> ParseNumber(bool allowNegative) {
        if (Peek() == u'*') {
            ++m_pos;
            const FormatArg* arg = NextArg();
            if (!arg || arg->GetKind() != FormatArg::Kind::Integer)
                return std::nullopt;
            const qint64 value = arg->Integer();
            if (value < 0)
                return allowNegative ? std::optional<int>(-1) : std::nullopt;
            return int(std::min<qint64>(value, 4096));
        }
        int value = -1;
        while (Peek() >= u'0' && Peek() <= u'9') {
            // Clamped after each digit, so a long run of digits cannot overflow: "99999" goes 9,
            // 99, 999, 4096, 4096. The limit also bounds how much padding a format can ask for.
            value = std::min((value < 0 ? 0 : value) * 10 + (Peek() - u'0'), 4096);
            ++m_pos;
        }
        return value;
    }

    std::optional<Spec> ParseSpec() {
        Spec spec;
        // Flags are read first, so the 0 of "%08X" becomes a flag and 8 the width.
        while (QStringView(u"-+ #0").contains(QChar(Peek())) && Peek() != 0)
            spec.flags.append(QChar(m_format[m_pos++]));
        const std::optional<int> width = ParseNumber(true);
        if (!width)
            return std::nullopt;
        spec.width = *width;
        if (Peek() == u'$')
            return std::nullopt; // positional arguments are not supported
        if (Peek() == u'.') {
            ++m_pos;
            const std::optional<int> precision = ParseNumber(true);
            if (!precision)
                return std::nullopt;
            // A '.' without digits comes back as -1 and means precision 0, so "%.f" prints 2.7 as
            // "3".
            spec.precision = *precision < 0 ? 0 : *precision;
        }
        ParseLength(spec);
        spec.conversion = Peek();
        // The format ended inside a specification. Whether the character is a known conversion is
        // decided later, in Convert.
        if (spec.conversion == 0)
            return std::nullopt;
        ++m_pos;
        return spec;
    }

    // The first match wins, so a longer prefix must stand before its own beginning: with "I" ahead
    // of "I64", "%I64d" would leave '6' as the conversion and fail. "l" means 32 bits, as on
    // Windows, and without a prefix the default of 32 stays.
    void ParseLength(Spec& spec) {
        const QStringView rest = QStringView(m_format).mid(m_pos);
        const struct {
            const char16_t* text;
            int bits;
        } lengths[] = {{u"I64", 64}, {u"I32", 32}, {u"hh", 8}, {u"ll", 64}, {u"h", 16}, {u"l", 32},
                       {u"L", 64},   {u"w", 32},   {u"j", 64}, {u"z", 64},  {u"t", 64}, {u"I", 32}};
        for (const auto& length : lengths) {
            if (rest.startsWith(QStringView(length.text))) {
                m_pos += QStringView(length.text).size();
                spec.bits = length.bits;
                return;
            }
        }
    }

    // Width counts UTF-16 units, and text longer than the width is kept whole.
    static QString Pad(const Spec& spec, QString text) {
        if (spec.width > text.size()) {
            const QString fill(spec.width - text.size(), u' ');
            text = spec.flags.contains(u'-') ? text + fill : fill + text;
        }
        return text;
    }

    // Writes the specification anew for asprintf, with any '*' already replaced by its number and
    // the length chosen by the caller: "%08lX" becomes "%08llX".
    static QString CFormat(const Spec& spec, const char* length, char16_t conversion) {
        QString c = QStringLiteral("%") + spec.flags;
        if (spec.width >= 0)
            c += QString::number(spec.width);
        if (spec.precision >= 0)
            c += u'.' + QString::number(spec.precision);
        return c + QLatin1String(length) + QChar(conversion);
    }

    static std::optional<QString> Convert(const Spec& spec, const FormatArg& arg) {
        switch (spec.conversion) {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            if (arg.GetKind() != FormatArg::Kind::Integer)
                return std::nullopt;
            // Cuts the 64-bit argument down to the requested width, so -1 under "%u" prints
            // 4294967295. Width 64 is a case of its own because shifting a 64-bit value by 64 is
            // undefined.
            const quint64 mask = spec.bits == 64 ? ~quint64(0) : (quint64(1) << spec.bits) - 1;
            const quint64 raw = quint64(arg.Integer()) & mask;
            const QByteArray c = CFormat(spec, "ll", spec.conversion).toLatin1();
            if (spec.conversion == u'd' || spec.conversion == u'i') {
                const quint64 signBit = quint64(1) << (spec.bits - 1);
                // Extends the sign from the narrow width: 65535 under "%hd" has bit 15 set, the
                // bits above it are filled with ones, and the result is -1.
                const qint64 value = (raw & signBit) ? qint64(raw | ~mask) : qint64(raw);
                return QString::asprintf(c.constData(), static_cast<long long>(value));
            }
            return QString::asprintf(c.constData(), static_cast<unsigned long long>(raw));
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            if (arg.GetKind() != FormatArg::Kind::Floating)
                return std::nullopt;
            // The length prefix is dropped, so "%lf" and "%Lf" both become "%f".
            return QString::asprintf(CFormat(spec, "", spec.conversion).toLatin1().constData(),
                                     arg.Floating());
        }
        case u's':
        case u'S': {
            if (arg.GetKind() != FormatArg::Kind::Text)
                return std::nullopt;
            // Precision cuts the text before padding: "%-5.2s" with "abc" gives "ab" and three
            // spaces.
            return Pad(spec, spec.precision >= 0 ? arg.Text().left(spec.precision) : arg.Text());
        }
        case u'c':
        case u'C': {
            if (arg.GetKind() == FormatArg::Kind::Character)
                return Pad(spec, arg.Text());
            if (arg.GetKind() != FormatArg::Kind::Integer)
                return std::nullopt;
            // An integer is taken as one UTF-16 unit from its low 16 bits; 65 gives "A".
            return Pad(spec, QString(QChar(char16_t(arg.Integer() & 0xFFFF))));
        }
        default:
            return std::nullopt; // %n, %p and unknown conversions
        }
    }

    // This reference and the argument pointers below refer to the caller's storage, so a Formatter
    // must not outlive the call that supplied them.
    const QString& m_format;
    qsizetype m_pos = 0;
    const FormatArg* m_args;
    const FormatArg* m_argsEnd;
};

} // namespace

// matched lets a caller tell a returned format that failed from a result that happens to equal it.
QString FormatTextArgs(const QString& format, std::initializer_list<FormatArg> args, bool* matched) {
    std::optional<QString> result = Formatter(format, args).Run();
    if (matched)
        *matched = result.has_value();
    if (result)
        return *result;
    AppLogOut(
        QStringLiteral("Text format does not match its %1 argument(s): %2").arg(args.size()).arg(format));
    return format;
}

} // namespace platform

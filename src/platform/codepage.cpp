/*
 * Converts text between Qt strings and byte encodings through iconv, and holds the process-wide
 * choice of legacy code page. The conversions pass UTF-16LE through a Converter opened for the one
 * call, which either substitutes what it cannot convert or stops there. FromLegacy and ToLegacy
 * first fetch the current page name under the lock, then convert without holding it. The
 * double-byte flag is worked out by probing when the page is set, so asking for it later costs
 * only a locked read.
 */
#include "platform/codepage.h"

#include "platform/settings.h"

#include <QLocale>
#include <QMutex>

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Guards the page name and its double-byte flag, which must change together.
QMutex g_pageLock;
QByteArray g_legacyPage = QByteArrayLiteral("CP1252");
bool g_legacyDoubleByte = false;

// One iconv conversion descriptor for the length of a call; iconv_t is not shareable between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        // A descriptor that failed to open is the value -1 and must not be passed to iconv_close.
        if (IsValid())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool IsValid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; on an invalid or unconvertible sequence appends replacement and skips skipUnit
    // bytes of input, or, with failed given, sets it and stops.
    QByteArray Run(const char* in, size_t inLeft, const QByteArray& replacement, size_t skipUnit,
                   bool* failed = nullptr) {
        QByteArray out;
        out.reserve(qsizetype(inLeft * 2 + 16));
        char chunk[4096];
        char* inPtr = const_cast<char*>(in);
        while (inLeft > 0) {
            char* outPtr = chunk;
            size_t outLeft = sizeof chunk;
            const size_t rc = iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // Saved at once, because the append below may allocate and change errno.
            const int error = errno;
            out.append(chunk, qsizetype(sizeof chunk - outLeft));
            // E2BIG only means the chunk is full: iconv has already moved inPtr and inLeft past
            // what it converted, so the next round resumes there with an empty chunk.
            if (rc != size_t(-1) || error == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut off by the end): replace it and go on after it.
            if (failed) {
                *failed = true;
                return {};
            }
            out.append(replacement);
            // The cap matters when the input ends in half a unit: with skipUnit 2 and one byte
            // left it skips 1, where 2 would wrap inLeft around.
            const size_t skip = std::min(skipUnit, inLeft);
            inPtr += skip;
            inLeft -= skip;
        }
        // A call without input writes out whatever the descriptor still holds back and the bytes
        // that return a stateful encoding to its initial state.
        char* outPtr = chunk;
        size_t outLeft = sizeof chunk;
        iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft);
        out.append(chunk, qsizetype(sizeof chunk - outLeft));
        return out;
    }

    // How the bytes alone convert: 1 a whole character, 0 the start of a longer one, -1 no character.
    int Probe(const char* bytes, size_t length) {
        // Puts the descriptor back in its initial state, so that an earlier probe cannot influence
        // this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* inPtr = const_cast<char*>(bytes);
        size_t inLeft = length;
        char out[16];
        char* outPtr = out;
        size_t outLeft = sizeof out;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1))
            return 1;
        // EINVAL is iconv's report of an incomplete sequence at the end of the input; other errors
        // count as no character.
        return errno == EINVAL ? 0 : -1;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray LegacyCodePage() {
    QMutexLocker lock(&g_pageLock);
    return g_legacyPage;
}

bool SetLegacyCodePage(const QByteArray& iconvName) {
    if (!Converter("UTF-16LE", iconvName.constData()).IsValid())
        return false;
    // Worked out before the lock is taken, since it may run thousands of probes; a refused name
    // has returned by now and leaves the old page in place.
    const bool doubleByte = IsDoubleBytePage(iconvName);
    QMutexLocker lock(&g_pageLock);
    g_legacyPage = iconvName;
    g_legacyDoubleByte = doubleByte;
    return true;
}

// The mask drops the sublanguage: 0x0804 gives 0x04 and so GBK, while 0x0409 gives 0x09 and so
// CP1252.
QByteArray CodePageForLanguage(quint32 languageId) {
    // The primary language is the low ten bits of a language id; 0x04 is Chinese.
    const bool chinese =
        languageId == 0 ? QLocale::system().language() == QLocale::Chinese : (languageId & 0x3FF) == 0x04;
    return chinese ? QByteArrayLiteral("GBK") : QByteArrayLiteral("CP1252");
}

QByteArray LoadLegacyCodePageSetting() {
    const Settings settings;
    const QByteArray named =
        settings.ReadString(QStringLiteral("Settings"), QStringLiteral("CodePage")).toLatin1();
    // A name that iconv refuses falls back to the language's page just as a missing one does.
    if (named.isEmpty() || !SetLegacyCodePage(named))
        SetLegacyCodePage(
            CodePageForLanguage(settings.ReadDword(QStringLiteral("Settings"), QStringLiteral("Language"))));
    return LegacyCodePage();
}

// Classifies the page by its behaviour, not its name. In GBK 0x81 alone is incomplete and a second
// byte settles it, so the result is true. CP1252 has no incomplete byte, so leadBytes stays false.
// In UTF-8 the pair 0xE4 0xB8 still waits for a third byte, which ends the search with false.
bool IsDoubleBytePage(const QByteArray& iconvName) {
    Converter converter("UTF-16LE", iconvName.constData());
    if (!converter.IsValid())
        return false;
    bool leadBytes = false;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        const char alone[1] = {char(lead)};
        if (converter.Probe(alone, 1) != 0)
            continue;
        leadBytes = true;
        // A lead byte that some second byte leaves still incomplete starts longer characters (UTF-8).
        for (int second = 0x40; second <= 0xFE; ++second) {
            const char pair[2] = {char(lead), char(second)};
            if (converter.Probe(pair, 2) == 0)
                return false;
        }
    }
    return leadBytes;
}

bool IsLegacyDoubleByte() {
    QMutexLocker lock(&g_pageLock);
    return g_legacyDoubleByte;
}

QString FromCodePage(const QByteArray& bytes, const QByteArray& iconvName) {
    if (bytes.isEmpty())
        return {};
    Converter converter("UTF-16LE", iconvName.constData());
    // With an unknown page the result still has one character for each input byte.
    if (!converter.IsValid())
        return QString(bytes.size(), QChar::ReplacementCharacter);
    static const QByteArray replacement("\xFD\xFF", 2); // U+FFFD, little-endian
    // Skipping a single byte lets decoding pick up again at the very next one, so a stray byte
    // does not swallow a valid character after it.
    const QByteArray utf16 = converter.Run(bytes.constData(), size_t(bytes.size()), replacement, 1);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray ToCodePage(const QString& text, const QByteArray& iconvName) {
    if (text.isEmpty())
        return {};
    Converter converter(iconvName.constData(), "UTF-16LE");
    if (!converter.IsValid())
        return QByteArray(text.size(), '?');
    // The skip is one UTF-16 unit, so a surrogate pair the page cannot hold is replaced unit by
    // unit and yields two question marks.
    return converter.Run(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2,
                         QByteArrayLiteral("?"), 2);
}

bool ToCodePageExact(const QString& text, const QByteArray& iconvName, QByteArray& out) {
    Converter converter(iconvName.constData(), "UTF-16LE");
    if (!converter.IsValid())
        return false;
    bool failed = false;
    QByteArray converted =
        converter.Run(reinterpret_cast<const char*>(text.utf16()), size_t(text.size()) * 2, {}, 2, &failed);
    if (failed)
        return false;
    // Assigned only after the whole text has converted, which keeps out untouched on failure. An
    // empty text succeeds and gives empty bytes.
    out = std::move(converted);
    return true;
}

QString FromLegacy(const QByteArray& bytes) {
    return FromCodePage(bytes, LegacyCodePage());
}

QByteArray ToLegacy(const QString& text) {
    return ToCodePage(text, LegacyCodePage());
}

QString FromUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

QByteArray ToUtf8(const QString& text) {
    return text.toUtf8();
}

} // namespace platform

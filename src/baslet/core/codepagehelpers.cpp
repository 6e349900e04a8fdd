/*
 * Cuts the input to the given length, then converts it by code page.
 */
#include "baslet/core/codepagehelpers.h"

#include "platform/codepage.h"

QByteArray g_WideToUTF8(const QString& text, int length, unsigned codePage) {
    const QString part = length < 0 ? text : text.left(length);
    switch (codePage) {
    case kCodePageAnsi:
        return platform::ToLegacy(part);
    case kCodePageUtf8:
        return platform::ToUtf8(part);
    default:
        return {};
    }
}

QString g_UTF8ToWide(const QByteArray& bytes, int length, unsigned codePage) {
    // Counts bytes, not characters, so a cut can fall inside a multi-byte character.
    const QByteArray part = length < 0 ? bytes : bytes.left(length);
    switch (codePage) {
    case kCodePageAnsi:
        return platform::FromLegacy(part);
    case kCodePageUtf8:
        return platform::FromUtf8(part);
    default:
        return {};
    }
}

int g_GetStrCharLen(const QString& text, unsigned codePage) {
    // Measured by converting the whole text: "é" gives 2 in UTF-8.
    return text.isEmpty() ? 0 : int(g_WideToUTF8(text, -1, codePage).size());
}

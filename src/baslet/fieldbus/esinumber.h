#pragma once
// Numbers as ESI device descriptions write them.

#include <QStringView>

#include <optional>

// "#x" and hexadecimal digits, else decimal with an optional sign (a negative value as its two's
// complement); blanks around are ignored. nullopt when malformed, "#x" without digits among them.
std::optional<quint64> g_EsiNumber(QStringView text);

#include "baslet/fieldbus/esinumber.h"

// The string view's number readers are defined inline in the string's header.
#include <QString>

std::optional<quint64> g_EsiNumber(QStringView text) {
    const QStringView t = text.trimmed();
    bool ok = false;
    quint64 value = 0;
    if (t.startsWith(u"#x", Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('-')))
        value = quint64(t.toLongLong(&ok, 10));
    else
        value = t.toULongLong(&ok, 10);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

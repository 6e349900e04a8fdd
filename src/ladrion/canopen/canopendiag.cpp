/*
 * Turns the registers that the online tools watch into texts, colours and message records.
 * SendDiagWatchList asks for a set of registers; ReadEmergency and ReadSdoError later pick theirs
 * out of a map by name through DiagValue. A missing register stays distinct from one that reads 0
 * until a reader chooses a default for it.
 */
#include "ladrion/canopen/canopendiag.h"

#include "ladrion/canopen/canopentext.h"

#include "baslet/elements/elementtypes.h"
#include "ladrion/shell/commlink.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QDateTime>

QString NmtStateText(const QString& value) {
    bool ok = false;
    const int state = value.trimmed().toInt(&ok);
    // Without this test, unreadable text would convert to 0 and be shown as state 0.
    if (!ok)
        return u"--"_qs;
    switch (state) {
    case 0:
        return CanText("210985");
    case 4:
        return CanText("164");
    case 5:
        return CanText("163");
    case 127:
        return CanText("210986");
    case 255:
        return CanText("210987");
    default:
        return u"--"_qs;
    }
}

std::optional<QString> DiagValue(const CSoftAddrMap& map, const QString& name) {
    // The key is built from type and name, so the lookup finds only elements entered as
    // ZQM_DATA_INT, the type AddDiagElements uses.
    const tagSoftAddr* entry = map.Find(MakeSoftAddrKey(ZQM_DATA_INT, name));
    if (!entry)
        return std::nullopt;
    return entry->m_strValue;
}

int DiagNumber(const QString& value) {
    return value.trimmed().toInt();
}

void AddDiagElements(CSoftAddrMap& map, const QStringList& names) {
    for (const QString& name : names) {
        auto* entry = new tagSoftAddr(name, 0, QString(), ZQM_DATA_INT, 0);
        map.AddElem(entry->GetKey(), entry);
    }
}

void SendDiagWatchList(CMonitElemBuffer& buffer, const QStringList& names, QObject* window) {
    // The old list is cleared first, so the registers replace it and are not added to it. The
    // local map merely carries the elements into the buffer, and the link is handed the buffer.
    buffer.ClearBuffer();
    CSoftAddrMap map;
    AddDiagElements(map, names);
    map.OctToDec();
    buffer.m_nStatus = 0;
    buffer.WriteMonitBuf(map, 0);
    CommLink().WriteWatchElem(&buffer, window);
}

QString Hex4(int value) {
    // The cast keeps the low 16 bits: -32464 becomes 8130 and -1 becomes FFFF. Small values are
    // padded, so 5 gives 0005.
    return u"%1"_qs.arg(quint16(value), 4, 16, QLatin1Char('0')).toUpper();
}

std::optional<CanEmergency> ReadEmergency(const CSoftAddrMap& map) {
    const std::optional<QString> node = DiagValue(map, u"SD348"_qs);
    if (!node || DiagNumber(*node) <= 0)
        return std::nullopt;
    CanEmergency emergency;
    emergency.node = DiagNumber(*node);
    // A missing code register reads as empty text and so as 0, which the next test treats as no
    // emergency.
    emergency.code = quint16(DiagNumber(DiagValue(map, u"SD349"_qs).value_or(QString())));
    if (!emergency.code)
        return std::nullopt;
    emergency.codeText = u"0x"_qs + Hex4(emergency.code);
    // Just the low byte is shown, as two digits. A missing register leaves the text empty, which
    // sets it apart from a register of 0, shown as 0x00.
    if (const std::optional<QString> reg = DiagValue(map, u"SD350"_qs))
        emergency.errorRegister =
            u"0x"_qs + u"%1"_qs.arg(quint8(DiagNumber(*reg)), 2, 16, QLatin1Char('0')).toUpper();
    const QString low = Hex4(DiagNumber(DiagValue(map, u"SD351"_qs).value_or(QString())));
    const QString high = Hex4(DiagNumber(DiagValue(map, u"SD352"_qs).value_or(QString())));
    // Each word is written low byte first: SD351 = 0x1234 and SD352 = 0x5678 give 00_34_12_78_56.
    emergency.manufacturer =
        u"00_"_qs + low.mid(2, 2) + u'_' + low.left(2) + u'_' + high.mid(2, 2) + u'_' + high.left(2);
    return emergency;
}

CanSdoError ReadSdoError(const CSoftAddrMap& map) {
    CanSdoError error;
    const std::optional<QString> node = DiagValue(map, u"SD365"_qs);
    if (!node || DiagNumber(*node) < 1)
        return error;
    error.node = QString::number(DiagNumber(*node));
    error.step = DiagValue(map, u"SD366"_qs).value_or(QString());
    const std::optional<QString> low = DiagValue(map, u"SD362"_qs);
    const QString lowDigits = low ? Hex4(DiagNumber(*low)) : u"0000"_qs;
    const std::optional<QString> high = DiagValue(map, u"SD363"_qs);
    // The high word goes in front: 0x0601 and 0x0002 give 06010002. Without the high word only the
    // four low digits remain.
    error.code = high ? Hex4(DiagNumber(*high)) + lowDigits : lowDigits;
    return error;
}

QColor BusLoadColour(double percent) {
    // Upper bounds belong to their band: 50 is still green, 75 yellow and 90 orange; anything
    // above 90 is red.
    if (percent <= 50)
        return QColor(0, 255, 0);
    if (percent <= 75)
        return QColor(255, 255, 0);
    if (percent <= 90)
        return QColor(255, 165, 0);
    return QColor(255, 0, 0);
}

QString EmergencyTimeText() {
    // The clock is read once, so date and time cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return u"%1/%2/%3 %4:%5:%6"_qs.arg(d.year(), 4)
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

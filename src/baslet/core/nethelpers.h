#pragma once
// Network adapters of the PC, dotted addresses, and the probe for a second station answering an address.

#include "baslet/core/projectrecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// "%d.%d.%d.%d" of an address whose first octet is the highest byte.
QString g_IpToString(std::uint32_t address);
void g_IpToString(QString& text, std::uint32_t address);

// One entry per IPv4 address of every network adapter (loopback left out), text "<adapter>: <address>";
// with addEmptyFirst an entry without text and with address 0 comes first. Returns the number of entries.
int g_GetNetCardInfo(QList<tagNetCard>& cards, int addEmptyFirst);

// Raw Ethernet frames on one adapter; the probe speaks ARP through it.
class IArpLink {
public:
    virtual ~IArpLink() = default;
    virtual bool Send(const QByteArray& frame) = 0;
    // Waits up to timeoutMs for the next frame; false when none came.
    virtual bool Receive(QByteArray& frame, int timeoutMs) = 0;
};

// Sends one ARP request for the address (host order) from the adapter and counts the stations that answer,
// until 1 s after the last answer. 1 when two or more answer, else 0.
int CheckIpConflictOn(IArpLink& link, const tagNetCard& adapter, std::uint32_t address);
// The same on the adapter whose display text is adapterText, opened for raw frames; 0 when the adapter is
// not found or cannot be opened (raw frames need the capture right).
int g_CheckIpConflict(const QString& adapterText, std::uint32_t address);

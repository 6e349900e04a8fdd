#pragma once

#include "baslet/elements/softaddrmap.h"

#include <QMutex>
#include <QtGlobal>

#include <atomic>

// The monitor buffer the user-interface thread and the communication worker share. Whoever finds it busy
// (another thread holds its lock) gets 0 at once and skips that cycle instead of waiting.
class CMonitElemBuffer {
public:
    static constexpr quint32 kValidMark = 0x1234ABCD;

    CMonitElemBuffer() = default;
    CMonitElemBuffer(const CMonitElemBuffer&) = delete;
    CMonitElemBuffer& operator=(const CMonitElemBuffer&) = delete;
    ~CMonitElemBuffer();

    // Mode 0 adds a copy of every entry whose key the buffer lacks (updated flag 0); mode 1 copies the
    // values of the map's entries into the buffered entries of the same keys and marks them updated. The
    // caller keeps the map. 0 at once when busy or not valid, else 1.
    int WriteMonitBuf(const CSoftAddrMap& map, int mode);
    // Copies every buffered entry into the caller's map under the same keys. 0 when busy, not valid or
    // empty (the map is then left as it was).
    int ReadMonitBuf(CSoftAddrMap& map);
    // Deletes every buffered entry: 1; 0 at once when busy or not valid.
    int ClearBuffer();

    bool IsValid() const { return m_dwValid.load() == kValidMark; }

    // Collectors set it to 0 before they store a new watch list; the first data member, as callers expect.
    int m_nStatus = 0;

private:
    // True with the lock held; false (nothing held) when invalid or busy.
    bool TryEnter();

    QMutex m_mutex;
    CSoftAddrMap m_map;
    std::atomic<quint32> m_dwValid{kValidMark};
};

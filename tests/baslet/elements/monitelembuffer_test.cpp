/*
 * Tests a buffer of monitored elements that several threads share. Entries go in through
 * WriteMonitBuf, where mode 0 adds keys and mode 1 fills in values for keys already held, and come
 * out through ReadMonitBuf into a map of the caller. The calls answer 1 or 0, and 0 can mean an
 * empty buffer as well as a busy one. The busy test parks one thread inside a read, so its locks
 * and flags must be released in a fixed order.
 */
#include "baslet/elements/monitelembuffer.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QWaitCondition>

#include <new>
#include <thread>

namespace {

// The entry is allocated here and freed by the map it is put into. The updated mark defaults to 1
// so that a test can see the buffer reset it.
tagSoftAddr* Entry(const QString& name, int type, const QString& value = {}, int updated = 1) {
    auto* entry = new tagSoftAddr;
    entry->m_strName = name;
    entry->m_nDataType = type;
    entry->m_strValue = value;
    entry->m_bUpdated = updated;
    return entry;
}

// The key joins type and name, so one name under two types gives two entries.
void Add(CSoftAddrMap& map, tagSoftAddr* entry) {
    map.SetAt(entry->GetKey(), entry);
}

} // namespace

TEST(CMonitElemBufferTest, NewBufferIsEmptyAndValid) {
    CMonitElemBuffer buffer;
    EXPECT_TRUE(buffer.IsValid());
    EXPECT_EQ(buffer.m_nStatus, 0);
    CSoftAddrMap out;
    EXPECT_EQ(buffer.ReadMonitBuf(out), 0);
    EXPECT_TRUE(out.IsEmpty());
    // Clearing succeeds with nothing to clear, while reading the same empty buffer gives 0.
    EXPECT_EQ(buffer.ClearBuffer(), 1);
}

TEST(CMonitElemBufferTest, ModeZeroAddsMissingModeOneUpdatesHeld) {
    CMonitElemBuffer buffer;
    CSoftAddrMap watch;
    Add(watch, Entry("D100", ZQM_DATA_INT, "old", 1));
    Add(watch, Entry("M8", ZQM_DATA_BOOL));
    ASSERT_EQ(buffer.WriteMonitBuf(watch, 0), 1);
    EXPECT_EQ(watch.GetCount(), 2); // the caller keeps its map

    // Adding again keeps what is buffered.
    CSoftAddrMap again;
    Add(again, Entry("D100", ZQM_DATA_INT, "other"));
    // Same name but another type, so this key is missing from the buffer and is added as a third
    // entry.
    Add(again, Entry("D100", ZQM_DATA_DINT));
    ASSERT_EQ(buffer.WriteMonitBuf(again, 0), 1);

    CSoftAddrMap read;
    ASSERT_EQ(buffer.ReadMonitBuf(read), 1);
    ASSERT_EQ(read.GetCount(), 3);
    const tagSoftAddr* d100 = read.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D100"));
    ASSERT_NE(d100, nullptr);
    EXPECT_EQ(d100->m_strValue, "old");
    // The entry went in with the mark at 1 and reads back as 0: adding an element does not count
    // as a value update.
    EXPECT_EQ(d100->m_bUpdated, 0);

    // Values from the worker: only held keys take them, and they are marked.
    CSoftAddrMap values;
    // These entries carry mark 0, so the 1 read back below can only have been set by the buffer.
    Add(values, Entry("D100", ZQM_DATA_INT, "-5", 0));
    Add(values, Entry("M8", ZQM_DATA_BOOL, "ON", 0));
    Add(values, Entry("Y0", ZQM_DATA_BOOL, "OFF", 0));
    ASSERT_EQ(buffer.WriteMonitBuf(values, 1), 1);

    CSoftAddrMap after;
    ASSERT_EQ(buffer.ReadMonitBuf(after), 1);
    EXPECT_EQ(after.GetCount(), 3);
    EXPECT_EQ(after.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D100"))->m_strValue, "-5");
    EXPECT_EQ(after.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D100"))->m_bUpdated, 1);
    EXPECT_EQ(after.Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "M8"))->m_strValue, "ON");
    EXPECT_EQ(after.Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "Y0")), nullptr);

    EXPECT_EQ(buffer.ClearBuffer(), 1);
    CSoftAddrMap none;
    // A cleared buffer reads as 0 again, like a new one.
    EXPECT_EQ(buffer.ReadMonitBuf(none), 0);
}

namespace {

// An entry of the caller's map whose deletion blocks until released: ReadMonitBuf replaces it while it
// holds the buffer, so the buffer stays busy for as long as the test wants.
struct CBlockingEntry : tagSoftAddr {
    CBlockingEntry(QMutex& gate, QWaitCondition& cond, bool& entered, bool& released)
        : m_gate(gate), m_cond(cond), m_entered(entered), m_released(released) {}
    // Runs on the reader thread. It reports its arrival under the gate, then waits; waiting gives
    // the gate up, which lets the test thread lock it. The loop rechecks the flag because a wait
    // can wake without a signal.
    ~CBlockingEntry() override {
        QMutexLocker lock(&m_gate);
        m_entered = true;
        m_cond.wakeAll();
        while (!m_released) {
            m_cond.wait(&m_gate);
        }
    }
    // These refer to locals of the test, which must outlive the entry; joining the reader before
    // the test ends ensures that.
    QMutex& m_gate;
    QWaitCondition& m_cond;
    bool& m_entered;
    bool& m_released;
};

} // namespace

TEST(CMonitElemBufferTest, BusyBufferAnswersAtOnce) {
    CMonitElemBuffer buffer;
    CSoftAddrMap watch;
    Add(watch, Entry("D0", ZQM_DATA_INT, "7"));
    ASSERT_EQ(buffer.WriteMonitBuf(watch, 0), 1);

    QMutex gate;
    QWaitCondition cond;
    bool entered = false;
    bool released = false;
    CSoftAddrMap callerMap;
    auto* blocking = new CBlockingEntry(gate, cond, entered, released);
    // Name and type must give the same key as the buffered D0. With another key the read would not
    // replace this entry, its destructor would not run, and the test would wait for the entered
    // flag without end.
    blocking->m_strName = "D0";
    blocking->m_nDataType = ZQM_DATA_INT;
    callerMap.SetAt(blocking->GetKey(), blocking);

    int readResult = -1;
    std::thread reader([&] { readResult = buffer.ReadMonitBuf(callerMap); });
    {
        // Waits until the reader is inside ReadMonitBuf. Without this the calls below could reach
        // the buffer first and succeed.
        QMutexLocker lock(&gate);
        while (!entered) {
            cond.wait(&gate);
        }
    }
    // The reader holds the buffer now: every call gives 0 at once and changes nothing.
    CSoftAddrMap more;
    Add(more, Entry("D1", ZQM_DATA_INT));
    CSoftAddrMap out;
    EXPECT_EQ(buffer.WriteMonitBuf(more, 0), 0);
    EXPECT_EQ(buffer.WriteMonitBuf(more, 1), 0);
    EXPECT_EQ(buffer.ReadMonitBuf(out), 0);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(buffer.ClearBuffer(), 0);
    {
        // The lock must be given up before the join: the blocked destructor needs the gate to
        // return from its wait, so joining while holding it would deadlock.
        QMutexLocker lock(&gate);
        released = true;
        cond.wakeAll();
    }
    reader.join();
    // Written by the reader thread without a lock; reading it is in order only after the join.
    EXPECT_EQ(readResult, 1);
    EXPECT_EQ(callerMap.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D0"))->m_strValue, "7");

    CSoftAddrMap after;
    ASSERT_EQ(buffer.ReadMonitBuf(after), 1);
    EXPECT_EQ(after.GetCount(), 1); // D1 was never added
}

TEST(CMonitElemBufferTest, InvalidBufferAnswersZero) {
    // A buffer whose owner is gone: its validity mark is cleared, so a late caller touches nothing.
    alignas(CMonitElemBuffer) unsigned char storage[sizeof(CMonitElemBuffer)];
    auto* buffer = new (storage) CMonitElemBuffer;
    buffer->~CMonitElemBuffer();
    CSoftAddrMap map;
    Add(map, Entry("D0", ZQM_DATA_INT));
    EXPECT_FALSE(buffer->IsValid());
    EXPECT_EQ(buffer->WriteMonitBuf(map, 0), 0);
    EXPECT_EQ(buffer->ReadMonitBuf(map), 0);
    EXPECT_EQ(buffer->ClearBuffer(), 0);
    EXPECT_EQ(map.GetCount(), 1);
}

// Monitoring, writing, forcing and releasing elements through the facade against the controller simulator,
// and synchronous callers on two threads.
#include "facadefixture.h"
#include "softaddrhelpers.h"

#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"

#include <QFile>

#include <thread>

namespace {

using FacadeElems = FacadeTest;

// Builds a map on the heap for the caller to place. Asynchronous calls with a receiver give it
// away, to be deleted by ResultReceiver; synchronous calls leave it with the test, which keeps it
// in a unique_ptr.
CSoftAddrMap* MapOf(std::initializer_list<tagSoftAddr*> entries) {
    auto* map = new CSoftAddrMap;
    for (tagSoftAddr* e : entries)
        map->SetAt(e->GetKey(), e);
    return map;
}

// The receiver of message 1227 as the IDE is: it takes the result record and deletes it with both maps.
class ResultReceiver : public QObject {
public:
    ResultReceiver() { platform::RegisterMessageReceiver(this); }
    // Takes over the record and both maps, which are freed when this function returns. What is
    // kept for the test is a copy of the codes, the element count and the second map's address.
    // Other events go on to QObject.
    bool event(QEvent* e) override {
        auto* m = platform::CPostedMessage::From(e);
        if (!m || m->Message() != WM_COMM_COMMAND_DONE)
            return QObject::event(e);
        std::unique_ptr<tagCommunicateResult> result = m->TakePayload<tagCommunicateResult>();
        std::unique_ptr<CSoftAddrMap> values(result->pMap);
        std::unique_ptr<CSoftAddrMap> other(reinterpret_cast<CSoftAddrMap*>(m->WParam()));
        // A count of -1 stands for a null map, which keeps it apart from an empty one with 0.
        m_results.push_back(
            {result->eResult, result->nCommand, values ? values->GetCount() : -1, other.get()});
        return true;
    }
    // The address in other is dangling once the event is handled: compare it, but never
    // dereference it.
    struct Seen {
        int result;
        int command;
        int values;
        const void* other;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> m_results;
};

bool WaitForResults(ResultReceiver& receiver, size_t count) {
    return WaitUntil(
        [&] {
            // Delivers the messages queued for this receiver, since its results are only collected
            // in event().
            QCoreApplication::sendPostedEvents(&receiver);
            return receiver.m_results.size() >= count;
        },
        5000);
}

// Queues three asynchronous commands and checks that their results arrive in the same order, each
// with its own maps. Their return value of 1 is not the outcome, which comes with the message.
TEST_P(FacadeElems, WriteForceAndUnforceInModeZero) {
    Start();
    ResultReceiver receiver;
    auto* other = MapOf({});
    EXPECT_EQ(CCommunicater::WriteElemValue(MapOf({Element("D100", ZQM_DATA_WORD, "4321")}), &receiver, other,
                                            EXECUTE_ASYNC, LEVEL_BACKGROUND),
              1);
    auto* other2 = MapOf({});
    EXPECT_EQ(
        CCommunicater::Force(MapOf({Element("M5", ZQM_DATA_BOOL, "ON"), Element("D7", ZQM_DATA_WORD, "9")}),
                             &receiver, other2, EXECUTE_ASYNC, LEVEL_BACKGROUND),
        1);
    EXPECT_EQ(CCommunicater::Unforce(MapOf({Element("D7", ZQM_DATA_WORD)}), &receiver, nullptr, EXECUTE_ASYNC,
                                     LEVEL_BACKGROUND),
              1);
    ASSERT_TRUE(WaitForResults(receiver, 3));
    using Seen = ResultReceiver::Seen;
    // The number of elements picks the command: one written value goes out as CMD_WRITE_ONE, two
    // forced ones as CMD_FORCE_LIST. The receiver has deleted other and other2 by now, so only
    // their addresses are compared.
    EXPECT_EQ(receiver.m_results, (std::vector<Seen>{{COMM_RESULT_DONE, CMD_WRITE_ONE, 1, other},
                                                     {COMM_RESULT_DONE, CMD_FORCE_LIST, 2, other2},
                                                     {COMM_RESULT_DONE, CMD_UNFORCE_ONE, 1, nullptr}}));

    std::unique_ptr<CSoftAddrMap> read(MapOf({Element("D100", ZQM_DATA_WORD), Element("M5", ZQM_DATA_BOOL)}));
    ASSERT_EQ(CCommunicater::ReadElemValue(read.get(), nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(ValueOf(*read, "D100", ZQM_DATA_WORD), QStringLiteral("4321"));
    EXPECT_EQ(ValueOf(*read, "M5", ZQM_DATA_BOOL), QStringLiteral("ON"));
    // D7 was forced and then released, so M5 alone remains in the table.
    CSoftAddrMap forced;
    ASSERT_EQ(CCommunicater::ReadFouceElemTable(&forced, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(forced.GetCount(), 1);
    EXPECT_EQ(ValueOf(forced, "M5", ZQM_DATA_BOOL), QStringLiteral("ON"));
}

// The maps and the result record are freed by the library when the receiver is gone, before the command
// ran as well as after the message was posted (checked by the sanitizer build).
TEST_P(FacadeElems, ReceiverGoneBeforeDelivery) {
    Start();
    for (bool beforeRun : {true, false}) {
        // Made anew for each pass, because both passes end with it deleted.
        auto receiver = std::make_unique<ResultReceiver>();
        int state = -1;
        if (beforeRun) {
            // Held back behind a download (which waits 100 ms before it sends), the force runs after its
            // receiver is deleted.
            QFile part(m_dir.filePath(QStringLiteral("part")));
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            part.write("abc");
            part.close();
            EXPECT_EQ(CCommunicater::Download(part.fileName(), CMD_DOWNLOAD_UCD, nullptr, EXECUTE_ASYNC,
                                              LEVEL_BACKGROUND),
                      1);
        }
        // Neither map is kept by the test, so with no receiver to take them they would leak unless
        // the library frees them. The background level is shared with the download and the state
        // request, on which the order of the steps rests.
        EXPECT_EQ(CCommunicater::Force(MapOf({Element("D1", ZQM_DATA_WORD, "1")}), receiver.get(),
                                       MapOf({Element("D2", ZQM_DATA_WORD)}), EXECUTE_ASYNC,
                                       LEVEL_BACKGROUND),
                  1);
        if (beforeRun)
            receiver.reset();
        // A synchronous background request runs after the write: the message is posted by then.
        EXPECT_EQ(CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_BACKGROUND),
                  COMM_RESULT_DONE);
        // Deletes the receiver in the second pass, after its message was posted. In the first pass
        // it is already gone and this does nothing.
        receiver.reset();
    }
}

// Follows the steps of a monitoring session: write start values, read the force table, register
// the watched elements, then read their values into the shared buffer.
TEST_P(FacadeElems, MonitoringCycle) {
    Start();
    std::unique_ptr<CSoftAddrMap> values(
        MapOf({Element("D20", ZQM_DATA_WORD, "77"), Element("Y3", ZQM_DATA_BOOL, "ON"),
               Element("D21", ZQM_DATA_WORD, "-5")}));
    ASSERT_EQ(CCommunicater::WriteElemValue(values.get(), nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    CSoftAddrMap forced;
    ASSERT_EQ(CCommunicater::ReadFouceElemTable(&forced, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_TRUE(forced.IsEmpty());

    // The two asynchronous watch commands work on this buffer through its address, so it has to
    // outlive them. It is read only after both completion messages have arrived.
    CMonitElemBuffer buffer;
    std::unique_ptr<CSoftAddrMap> watch(
        MapOf({Element("D20", ZQM_DATA_WORD), Element("Y3", ZQM_DATA_BOOL), Element("D21", ZQM_DATA_WORD)}));
    ASSERT_EQ(buffer.WriteMonitBuf(*watch, 0), 1);
    MessageRecorder window;
    EXPECT_EQ(
        CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, &buffer, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND),
        1);
    EXPECT_EQ(CCommunicater::ReadWatchElemValue(&buffer, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_WATCH_DONE, 2));
    using Messages = std::vector<std::pair<quintptr, qintptr>>;
    EXPECT_EQ(window.Of(WM_COMM_WATCH_DONE),
              (Messages{{COMM_RESULT_DONE, CMD_WRITE_WATCH}, {COMM_RESULT_DONE, CMD_READ_WATCH}}));
    CSoftAddrMap seen;
    ASSERT_EQ(buffer.ReadMonitBuf(seen), 1);
    EXPECT_EQ(ValueOf(seen, "D20", ZQM_DATA_WORD), QStringLiteral("77"));
    EXPECT_EQ(ValueOf(seen, "Y3", ZQM_DATA_BOOL), QStringLiteral("ON"));
    // The negative number written to a WORD comes back with its sign, not as 65531.
    EXPECT_EQ(ValueOf(seen, "D21", ZQM_DATA_WORD), QStringLiteral("-5"));
    // Exactly four requests for the four calls: the three start values travel together as
    // CMD_WRITE_ELEMS, and no call sends anything extra.
    EXPECT_EQ(RequestsSent(),
              (QList<int>{CMD_WRITE_ELEMS, CMD_READ_FORCE_TABLE, CMD_WRITE_WATCH, CMD_READ_WATCH}));

    ASSERT_EQ(CCommunicater::SingleCommand(CMD_RUN, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    // With a null state pointer the answer can only come through the window's message; the 1 in it
    // follows the CMD_RUN above.
    EXPECT_EQ(CCommunicater::GetZQMState(nullptr, &window, EXECUTE_ASYNC, LEVEL_BACKGROUND), 1);
    ASSERT_TRUE(WaitFor(window, WM_COMM_STATE, 1));
    EXPECT_EQ(window.Of(WM_COMM_STATE)[0], (std::pair<quintptr, qintptr>{0, 1}));
}

// Empty maps succeed without traffic; a single element too large for one frame fails without traffic.
TEST_P(FacadeElems, EmptyMapsAndOversizedSingleWrite) {
    Start();
    CSoftAddrMap empty;
    EXPECT_EQ(CCommunicater::WriteElemValue(&empty, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::Force(&empty, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::Unforce(&empty, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    EXPECT_EQ(CCommunicater::ReadElemValue(&empty, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    CMonitElemBuffer buffer;
    EXPECT_EQ(CCommunicater::WriteWatchElem(0, PROG_TYPE_MAIN, &buffer, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    std::unique_ptr<CSoftAddrMap> text(MapOf({Element("D300", ZQM_DATA_STRING, "")}));
    tagSoftAddr* long_ = text->Find(MakeSoftAddrKey(ZQM_DATA_STRING, QStringLiteral("D300")));
    // The map's key is made from type and name, so the value can change while the entry is in the
    // map. The size is set to 301 bytes in bits, one byte more than the 300 characters.
    long_->m_strValue = QString(300, QLatin1Char('x'));
    long_->m_nStrSizeBits = 8 * 301;
    EXPECT_EQ(CCommunicater::WriteElemValue(text.get(), nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_FAILED);
    // Covers all the calls above: the oversized write is also turned down before anything is sent.
    EXPECT_TRUE(RequestsSent().isEmpty());
}

// Two threads waiting at the same time each get their own command's result.
TEST_P(FacadeElems, TwoThreadsGetTheirOwnResults) {
    Start();
    std::vector<int> right, wrong;
    std::thread a([&right] {
        for (int i = 0; i < 20; ++i)
            right.push_back(
                CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QString(), EXECUTE_SYNC, LEVEL_URGENT));
    });
    std::thread b([&wrong] {
        for (int i = 0; i < 20; ++i)
            wrong.push_back(CCommunicater::CheckPassword(CMD_CHECK_PASSWORD1, QStringLiteral("nope"),
                                                         EXECUTE_SYNC, LEVEL_URGENT));
    });
    // Each vector is filled by one thread and read only after both joins, so no lock is needed.
    a.join();
    b.join();
    EXPECT_EQ(right, std::vector<int>(20, COMM_RESULT_DONE));
    EXPECT_EQ(wrong, std::vector<int>(20, COMM_RESULT_REFUSED_PASSWORD));
}

// Runs each test of the suite twice, once over TCP and once over a pseudo-terminal.
INSTANTIATE_TEST_SUITE_P(Links, FacadeElems, ::testing::Values(Link::Tcp, Link::Pty), LinkName);

} // namespace

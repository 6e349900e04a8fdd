/*
 * Checks messages that travel through the Qt event queue to a registered receiver, with number
 * parameters or with an owned payload. PostMessage queues them, processEvents delivers them to
 * Receiver::event, and the shared counter g_freed shows when each payload is destroyed. The common
 * rule is that a payload is freed exactly once, whether it is taken, ignored, still pending or
 * refused.
 */
#include "platform/postedmessage.h"

#include "testapp.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

QCoreApplication& App() {
    return TestCoreApp();
}

std::atomic<int> g_freed{0};

struct Payload {
    explicit Payload(int v) : value(v) {}
    ~Payload() { ++g_freed; }
    int value;
};

class Receiver : public QObject {
public:
    Receiver() { platform::RegisterMessageReceiver(this); }
    bool event(QEvent* e) override {
        auto* message = platform::CPostedMessage::From(e);
        // Events that are not posted messages give null and go on to the normal QObject handling.
        if (!message)
            return QObject::event(e);
        messages.append(message->Message());
        if (m_take) {
            // Taking the payload moves ownership here, so it is freed at the end of this block. A
            // message without one records -1.
            std::unique_ptr<Payload> payload = message->TakePayload<Payload>();
            values.append(payload ? payload->value : -1);
        }
        return true;
    }
    bool m_take = true;
    QList<quint32> messages;
    QList<int> values;
};

class PostedMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        g_freed = 0;
    }
};

TEST_F(PostedMessageTest, DeliversNumberParametersAndPayloadFromAnotherThread) {
    Receiver receiver;
    std::thread worker([&] {
        EXPECT_TRUE(platform::PostMessage(&receiver, 1124, 5, 6));
        EXPECT_TRUE(platform::PostMessage(&receiver, 1227, 7, std::make_unique<Payload>(42)));
    });
    // After the join both messages are queued, so a single processEvents delivers them, in posting
    // order.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.messages, (QList<quint32>{1124, 1227}));
    EXPECT_EQ(receiver.values, (QList<int>{-1, 42}));
    EXPECT_EQ(g_freed, 1);
}

TEST_F(PostedMessageTest, PayloadNotTakenIsFreedWithTheMessage) {
    Receiver receiver;
    receiver.m_take = false;
    ASSERT_TRUE(platform::PostMessage(&receiver, 1227, 0, std::make_unique<Payload>(1)));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.messages, (QList<quint32>{1227}));
    // The receiver left the payload in the message, so it goes when the delivered event is
    // deleted.
    EXPECT_EQ(g_freed, 1);
}

TEST_F(PostedMessageTest, DestroyedReceiverFreesPendingAndLaterPayloads) {
    auto receiver = std::make_unique<Receiver>();
    QObject* address = receiver.get();
    ASSERT_TRUE(platform::PostMessage(address, 1227, 0, std::make_unique<Payload>(1)));
    // Destroying the receiver discards its queued message, and the payload with it, before any
    // event is processed.
    receiver.reset();
    EXPECT_EQ(g_freed, 1);
    // The address dangles from here on, so both calls must answer without touching the object.
    EXPECT_FALSE(platform::IsMessageReceiver(address));
    // The payload has been moved into the call, so a refused post still has to free it.
    EXPECT_FALSE(platform::PostMessage(address, 1227, 0, std::make_unique<Payload>(2)));
    EXPECT_EQ(g_freed, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_freed, 2);
}

TEST_F(PostedMessageTest, UnregisteredObjectGetsNothing) {
    QObject plain;
    EXPECT_FALSE(platform::PostMessage(&plain, 1439, 0, 0));
    EXPECT_FALSE(platform::PostMessage(nullptr, 1439, 0, std::make_unique<Payload>(3)));
    EXPECT_EQ(g_freed, 1);
}

} // namespace

#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QSet>

namespace platform {
namespace {

// Receivers that exist. A post checks and queues under the lock, and a receiver leaves the set under the
// same lock before its pending events are discarded, so no message can reach a destroyed object.
struct Receivers {
    QMutex lock;
    QSet<const QObject*> set;
};

Receivers& TheReceivers() {
    static Receivers receivers;
    return receivers;
}

} // namespace

CPostedMessage::CPostedMessage(quint32 message, quintptr wParam, qintptr lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

CPostedMessage::~CPostedMessage() {
    FreePayload();
}

void CPostedMessage::FreePayload() {
    if (m_deleter)
        m_deleter();
    m_payload = nullptr;
    m_deleter = nullptr;
}

QEvent::Type CPostedMessage::EventType() {
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

CPostedMessage* CPostedMessage::From(QEvent* e) {
    return e && e->type() == EventType() ? static_cast<CPostedMessage*>(e) : nullptr;
}

void RegisterMessageReceiver(QObject* receiver) {
    if (!receiver)
        return;
    Receivers& receivers = TheReceivers();
    {
        QMutexLocker lock(&receivers.lock);
        if (receivers.set.contains(receiver))
            return;
        receivers.set.insert(receiver);
    }
    // destroyed is emitted by ~QObject before it discards the object's pending events.
    QObject::connect(receiver, &QObject::destroyed, [receiver] { UnregisterMessageReceiver(receiver); });
}

void UnregisterMessageReceiver(QObject* receiver) {
    Receivers& receivers = TheReceivers();
    QMutexLocker lock(&receivers.lock);
    receivers.set.remove(receiver);
}

bool IsMessageReceiver(const QObject* receiver) {
    Receivers& receivers = TheReceivers();
    QMutexLocker lock(&receivers.lock);
    return receivers.set.contains(receiver);
}

bool PostMessage(QObject* receiver, std::unique_ptr<CPostedMessage> message) {
    if (!message)
        return false;
    Receivers& receivers = TheReceivers();
    QMutexLocker lock(&receivers.lock);
    if (!receiver || !receivers.set.contains(receiver))
        return false; // message and payload are freed here
    QCoreApplication::postEvent(receiver, message.release());
    return true;
}

bool PostMessage(QObject* receiver, quint32 message, quintptr wParam, qintptr lParam) {
    return PostMessage(receiver, std::make_unique<CPostedMessage>(message, wParam, lParam));
}

} // namespace platform

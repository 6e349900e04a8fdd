#pragma once
// Numbered messages posted between threads and windows (1124, 1227, 1439, ...): a posted QEvent with
// the message number and its two parameters. A message reaches a receiver only while it exists: a
// receiver registers itself, and a post to an object that is not registered (never was, or was
// destroyed) is dropped. An owned payload travels with the message and is freed with it unless the
// receiver takes it, so nothing leaks when the receiver is gone before the message arrives.
//
//   platform::RegisterMessageReceiver(this);                       // receiver, e.g. in its constructor
//   platform::PostMessage(window, 1227, cmd, std::make_unique<tagCommunicateResult>(r));   // any thread
//   bool Window::event(QEvent* e) {                                  // receiver
//       if (auto* m = platform::CPostedMessage::From(e); m && m->Message() == 1227) {
//           std::unique_ptr<tagCommunicateResult> r = m->TakePayload<tagCommunicateResult>(); ...

#include <QEvent>

#include <functional>
#include <memory>

class QObject;

namespace platform {

class CPostedMessage : public QEvent {
public:
    CPostedMessage(quint32 message, quintptr wParam, qintptr lParam);
    ~CPostedMessage() override;

    static QEvent::Type EventType();
    // The message when e is one, else null.
    static CPostedMessage* From(QEvent* e);

    quint32 Message() const { return m_message; }
    quintptr WParam() const { return m_wParam; }
    qintptr LParam() const { return m_lParam; }

    // Gives the payload to the message; it is deleted with the message unless taken.
    template <typename T> void SetPayload(std::unique_ptr<T> payload) {
        FreePayload();
        T* raw = payload.release();
        m_payload = raw;
        m_deleter = [raw] { delete raw; };
    }
    // Takes the payload over; null when there is none or it was taken already. T must be the type given.
    template <typename T> std::unique_ptr<T> TakePayload() {
        T* raw = static_cast<T*>(m_payload);
        m_payload = nullptr;
        m_deleter = nullptr;
        return std::unique_ptr<T>(raw);
    }
    bool HasPayload() const { return m_payload != nullptr; }

private:
    void FreePayload();

    quint32 m_message;
    quintptr m_wParam;
    qintptr m_lParam;
    void* m_payload = nullptr;
    std::function<void()> m_deleter;
};

// Registers receiver until it is destroyed (or unregistered). Call on the receiver's thread.
void RegisterMessageReceiver(QObject* receiver);
void UnregisterMessageReceiver(QObject* receiver);
bool IsMessageReceiver(const QObject* receiver);

// Posts to receiver when it is registered; returns false (and frees the message) otherwise.
// Safe from any thread.
bool PostMessage(QObject* receiver, std::unique_ptr<CPostedMessage> message);
bool PostMessage(QObject* receiver, quint32 message, quintptr wParam, qintptr lParam);
// Posts with an owned payload, which lParam also points to while the message lives.
template <typename T>
bool PostMessage(QObject* receiver, quint32 message, quintptr wParam, std::unique_ptr<T> payload) {
    auto posted = std::make_unique<CPostedMessage>(message, wParam, reinterpret_cast<qintptr>(payload.get()));
    posted->SetPayload(std::move(payload));
    return PostMessage(receiver, std::move(posted));
}

} // namespace platform

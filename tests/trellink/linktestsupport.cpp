#include "linktestsupport.h"

#include <memory>

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "trellink_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives for the whole test program
}

MessageRecorder::MessageRecorder() {
    EnsureApplication();
    platform::RegisterMessageReceiver(this);
}

bool MessageRecorder::event(QEvent* e) {
    if (auto* m = platform::CPostedMessage::From(e)) {
        m_messages.emplace_back(m->Message(), m->WParam(), m->LParam());
        return true;
    }
    return QObject::event(e);
}

void MessageRecorder::Drain() {
    QCoreApplication::sendPostedEvents(this);
}

std::vector<std::pair<quintptr, qintptr>> MessageRecorder::Of(quint32 message) const {
    std::vector<std::pair<quintptr, qintptr>> out;
    for (const auto& [m, w, l] : m_messages)
        if (m == message)
            out.emplace_back(w, l);
    return out;
}

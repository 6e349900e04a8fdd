#pragma once
// Helpers shared by the link tests: a Qt application for posted messages and a receiver that records them.

#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <utility>
#include <vector>

void EnsureApplication();

// Records the numbered messages posted to it.
class MessageRecorder : public QObject {
public:
    MessageRecorder();
    bool event(QEvent* e) override;
    // Delivers what is posted so far.
    void Drain();
    std::vector<std::pair<quintptr, qintptr>> Of(quint32 message) const;

private:
    std::vector<std::tuple<quint32, quintptr, qintptr>> m_messages;
};

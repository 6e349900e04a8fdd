#pragma once
// An owner window that counts the posted messages of one number it receives.

#include "platform/postedmessage.h"

#include <QEvent>
#include <QWidget>

class PostedCounter : public QWidget {
public:
    explicit PostedCounter(quint32 message) : m_nMessage(message) { platform::RegisterMessageReceiver(this); }
    int count = 0;

protected:
    bool event(QEvent* e) override {
        if (auto* posted = platform::CPostedMessage::From(e)) {
            count += posted->Message() == m_nMessage ? 1 : 0;
            return true;
        }
        return QWidget::event(e);
    }

private:
    quint32 m_nMessage;
};

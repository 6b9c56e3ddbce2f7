// A window message, delivered through Qt's event queue.
#pragma once

#include "platform/Types.h"

#include <QEvent>

// A window message on its way to one of this program's forms.
class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& Msg) : QEvent(EventType()), Message(Msg) {}
    static QEvent::Type EventType();
    TMessage Message;
};

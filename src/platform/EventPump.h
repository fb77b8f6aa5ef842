// SPDX-License-Identifier: MIT
#pragma once

namespace penumbrix {

// Lets pending window events run in the middle of a long command.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

// For callers without a window: nothing to process.
class NullEventPump : public EventPump {
  public:
    void processPendingEvents() override {}
};

// Runs the application's pending events (QCoreApplication::processEvents).
class QtEventPump : public EventPump {
  public:
    void processPendingEvents() override;
};

}  // namespace penumbrix

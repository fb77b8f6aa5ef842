// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>

namespace penumbrix {

// Lets pending window events run in the middle of a long command, and lets that command wait
// for work done on other threads without shutting the window's events out.
class EventPump {
  public:
    EventPump();
    virtual ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    virtual void processPendingEvents() = 0;

    // Blocks until wake() has been called since the last return (or events arrived, for a
    // pump with a window), running what arrives. A wake that came first is not lost.
    virtual void waitForEvents();
    // Ends one waitForEvents, from any thread. This one is also safe in a signal handler;
    // an override need not be.
    virtual void wake();

  private:
    int m_wakeFd = -1;  // an eventfd: wakes are counted by the kernel, never lost
};

// For callers without a window: nothing to process.
class NullEventPump : public EventPump {
  public:
    void processPendingEvents() override {}
};

// Runs the application's pending events (QCoreApplication::processEvents), at most once a
// frame of the display: a turn of the window's event loop that finds the progress changed
// repaints it, and over thousands of small files that would cost more than the files. What
// comes between two turns waits for the next, a frame later at most.
class QtEventPump : public EventPump {
  public:
    void processPendingEvents() override;
    // Runs the window's events as they come; a wake arrives as one of them.
    void waitForEvents() override;
    void wake() override;

    // The shortest time between two turns that processPendingEvents makes.
    static constexpr qint64 kFrameNs = 16'000'000;

  private:
    QElapsedTimer m_sinceTurn;  // since the last turn; invalid before the first
};

}  // namespace penumbrix

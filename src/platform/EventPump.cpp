// SPDX-License-Identifier: MIT
#include "platform/EventPump.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QEvent>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace penumbrix {

EventPump::EventPump() : m_wakeFd(::eventfd(0, EFD_CLOEXEC)) {
    if (m_wakeFd < 0) throw std::bad_alloc();
}

EventPump::~EventPump() { ::close(m_wakeFd); }

void EventPump::waitForEvents() {
    std::uint64_t count = 0;
    while (::read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

void EventPump::wake() {
    const std::uint64_t one = 1;
    while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void QtEventPump::processPendingEvents() {
    if (m_sinceTurn.isValid() && m_sinceTurn.nsecsElapsed() < kFrameNs) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_sinceTurn.start();
}

namespace {

// Whether a wake is posted and not yet delivered: more than one in the queue would only make
// the next waits return at once.
QAtomicInt g_wakePosted;
// Wakes made so far. Qt's event queue hands the event from the waking thread to the GUI thread
// under a lock of its own, which race checkers cannot see; this counter states that hand-over
// in our code (made before posting, read before deleting).
QAtomicInt g_wakesMade;

// Posted by wake(); the application ignores it, but its arrival ends the wait. It is deleted
// once delivered, after which the next wake posts again.
class WakeEvent : public QEvent {
  public:
    WakeEvent() : QEvent(type()) {}
    ~WakeEvent() override {
        g_wakesMade.loadAcquire();
        g_wakePosted.storeRelease(0);
    }
    static Type type() {
        static const Type t = static_cast<Type>(registerEventType());
        return t;
    }
};

}  // namespace

void QtEventPump::waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_sinceTurn.start();
}

void QtEventPump::wake() {
    if (g_wakePosted.fetchAndStoreOrdered(1) != 0) return;
    auto* event = new WakeEvent;
    g_wakesMade.fetchAndAddRelease(1);
    QCoreApplication::postEvent(QCoreApplication::instance(), event);
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "platform/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// Counts the events posted to it as they are delivered.
class Receiver : public QObject {
  public:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++delivered;
        return true;
    }
    int delivered = 0;
};

void post(Receiver& r) { QCoreApplication::postEvent(&r, new QEvent(QEvent::User)); }

// The window's loop turns at most once a frame during a long command: a turn asked for sooner
// than a frame after the last waits for the next, and a wait always runs what has come.
TEST(QtEventPump, TurnsAtMostOnceAFrameAndAWaitRunsWhatCame) {
    QtEventPump pump;
    Receiver r;
    post(r);
    QElapsedTimer clock;
    clock.start();
    pump.processPendingEvents();  // the first turn runs at once
    EXPECT_EQ(r.delivered, 1);

    post(r);
    pump.processPendingEvents();
    // A second turn within the frame is skipped (unless this machine took a whole frame
    // between the two calls).
    if (clock.nsecsElapsed() < QtEventPump::kFrameNs) {
        EXPECT_EQ(r.delivered, 1);
    }

    QThread::usleep(QtEventPump::kFrameNs / 1000 + 1000);
    pump.processPendingEvents();
    EXPECT_EQ(r.delivered, 2);

    post(r);
    pump.waitForEvents();  // not held back by the frame: the posted event ends the wait
    EXPECT_EQ(r.delivered, 3);
}

}  // namespace
}  // namespace penumbrix

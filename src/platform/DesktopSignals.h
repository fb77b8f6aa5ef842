// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// What the desktop outside the window hears of a run: its progress on the program's task-bar
// entry and a notification when it ends. Each call returns at once and never fails; where
// the desktop offers no such thing it does nothing.
class DesktopSignals {
  public:
    virtual ~DesktopSignals() = default;
    // Shows `fraction` (0 to 1) of the run as done on the task-bar entry.
    virtual void runProgress(double fraction) = 0;
    // Takes the progress off the task-bar entry.
    virtual void runProgressHidden() = 0;
    // A desktop notification that a run ended, with its counts (runEndedSummary, runEndedBody).
    virtual void runEnded(int written, int reported) = 0;
};

// The desktop of the command line, and of any program without one: hears nothing.
class NullDesktopSignals : public DesktopSignals {
  public:
    void runProgress(double) override {}
    void runProgressHidden() override {}
    void runEnded(int, int) override {}
};

// One shared null instance, the bundle's default.
DesktopSignals& nullDesktopSignals();

// The texts of the notification: "Penumbrix: run finished" and "12 written, 1 reported".
QString runEndedSummary();
QString runEndedBody(int written, int reported);

}  // namespace penumbrix

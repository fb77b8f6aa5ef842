// SPDX-License-Identifier: MIT
#pragma once

#include "core/ErrorReport.h"
#include "platform/EventPump.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace penumbrix::test {

// Counts the times pending events were let through, and can act at those moments (as a user
// would between two steps of a command).
class CountingPump : public EventPump {
  public:
    void processPendingEvents() override {
        ++calls;
        if (onPump) onPump();
    }
    int calls = 0;
    std::function<void()> onPump;
};

// Keeps every report shown, in order.
class RecordingReports : public ReportSink {
  public:
    void showReport(const QString& text) override { reports << text; }
    QStringList reports;
};

}  // namespace penumbrix::test

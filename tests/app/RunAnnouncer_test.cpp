// SPDX-License-Identifier: MIT
#include "app/RunAnnouncer.h"

#include "support/PlatformFakes.h"

#include <gtest/gtest.h>

#include <vector>

namespace penumbrix {
namespace {

struct ProgressCase {
    const char* what;
    std::vector<double> percents;
    QStringList sent;
};

// The task bar hears each whole percent once, in the order they come.
TEST(RunAnnouncer, ProgressIsSentOnEachChangeOfWholePercent) {
    const ProgressCase cases[] = {
        {"thirds",
         {100.0 / 3, 200.0 / 3, 100},
         {"progress 0.33", "progress 0.66", "progress 1", "hidden"}},
        {"same percent again",
         {0.2, 0.9, 1.0, 1.99, 50, 50.5},
         {"progress 0", "progress 0.01", "progress 0.5", "hidden"}},
        {"out of range", {-5, 150}, {"progress 0", "progress 1", "hidden"}},
        {"no progress", {}, {"hidden"}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::RecordingDesktopSignals desktop;
        RunAnnouncer announcer(desktop);
        announcer.progress(40);  // before the run: not shown
        announcer.setBusy(true);
        for (double p : c.percents) announcer.progress(p);
        announcer.setBusy(false);
        announcer.progress(0);  // the closing reset
        EXPECT_EQ(desktop.calls, c.sent);
    }
}

TEST(RunAnnouncer, EndCountsWrittenFilesAndReportedRowsAndAnnouncesOnlyOutOfSight) {
    test::RecordingDesktopSignals desktop;
    RunAnnouncer announcer(desktop);
    announcer.setBusy(true);
    announcer.fileCompleted(true);
    announcer.report(2);
    announcer.report(2);  // one row, two reports: one file reported
    announcer.fileCompleted(false);
    announcer.fileCompleted(true);
    announcer.report(0);  // a closing step's report counts on its own
    announcer.setBusy(false);
    announcer.ended(true);
    EXPECT_EQ(desktop.calls, QStringList{"hidden"});
    announcer.ended(false);
    EXPECT_EQ(desktop.calls, (QStringList{"hidden", "ended 2 2"}));

    // The next run counts from zero.
    desktop.calls.clear();
    announcer.setBusy(true);
    announcer.fileCompleted(true);
    announcer.setBusy(false);
    announcer.ended(false);
    EXPECT_EQ(desktop.calls, (QStringList{"hidden", "ended 1 0"}));
}

}  // namespace
}  // namespace penumbrix

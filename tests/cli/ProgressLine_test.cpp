// SPDX-License-Identifier: MIT
#include "cli/ProgressLine.h"
#include "cli/TextPrinter.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

TEST(ProgressLine, OneFrameFitsTheTerminal) {
    const struct {
        ProgressState state;
        int columns;
        const char* frame;
    } cases[] = {
        // Before the first file: an empty bar, no rate, no estimate.
        {{0, 10, 0, 0}, 50, " 0/10 [                    ] 0.0 MP/s  --:-- left"},
        // 3 of 10 in 6 s with 36 MP: 6 MP/s; 2 s a file, 7 left.
        {{3, 10, 36, 6}, 50, " 3/10 [======>              ] 6.0 MP/s  0:14 left"},
        {{10, 10, 120, 20}, 50, "10/10 [=====================] 6.0 MP/s  0:00 left"},
        // Long runs show hours; the first file shows as the bar's tip.
        {{1, 1000, 2.6, 10}, 60, "   1/1000 [>                       ] 0.3 MP/s  2:46:30 left"},
        // The bar needs ten columns inside; without them it goes, narrower still the end is cut.
        {{3, 10, 36, 6}, 39, " 3/10 [===>      ] 6.0 MP/s  0:14 left"},
        {{3, 10, 36, 6}, 38, " 3/10 6.0 MP/s  0:14 left"},
        {{3, 10, 36, 6}, 12, " 3/10 6.0 M"},
        {{3, 10, 36, 6}, 1, ""},
        {{3, 10, 36, 6}, 0, ""},
    };
    for (const auto& c : cases) {
        const QString frame = progressFrame(c.state, c.columns);
        EXPECT_EQ(frame, QString::fromLatin1(c.frame)) << c.columns;
        EXPECT_LE(frame.size(), std::max(c.columns - 1, 0));
    }
}

TEST(ProgressLine, BarGrowsWithTheFilesDone) {
    for (int done = 0; done <= 7; ++done) {
        const QString frame = progressFrame({done, 7, 0, 1}, 50);
        const qsizetype open = frame.indexOf(u'['), close = frame.indexOf(u']');
        const QString bar = frame.mid(open + 1, close - open - 1);
        EXPECT_EQ(bar.count(u'='), bar.size() * done / 7) << done;
        EXPECT_EQ(bar.count(u'>'), done > 0 && done < 7 ? 1 : 0) << done;
    }
}

TEST(ProgressLine, DurationsReadAsPeopleSayThem) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0.0 s"},      {0.04, "0.0 s"},   {0.44, "0.4 s"}, {12.34, "12.3 s"},
        {59.9, "59.9 s"},  {59.96, "1:00"},   {65, "1:05"},    {3599.4, "59:59"},
        {3600, "1:00:00"}, {3723, "1:02:03"}, {-1, "0.0 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

}  // namespace
}  // namespace penumbrix

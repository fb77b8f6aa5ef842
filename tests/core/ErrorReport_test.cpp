// SPDX-License-Identifier: MIT
#include "core/ErrorReport.h"
#include "support/Recorders.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace penumbrix {
namespace {

using Sink = test::RecordingReports;

// The exact shape is: the description, CRLF, "in " plus the location, " at line " plus the number,
// then two bare CRs. The support sentence with kSupportEmail follows.
TEST(FormatReport, HasTheExactShape) {
    EXPECT_EQ(
        formatReport(QStringLiteral("Type mismatch"), QString::fromLatin1(loc::kFormLoad), 134),
        QStringLiteral("Type mismatch\r\nin Umbrafy2021/08/31.Form1.Form_Load at line 134\r\r"
                       "Please email screenshot of this message to ") +
            QLatin1String(kSupportEmail));
}

// A throwing step is reported with its own line number, and the procedure goes on to the next
// step. Code after the throw never runs. A std::runtime_error is reported with its what() text as
// the description. Steps that succeed add no report, so reportCount matches the two reports the
// sink received.
TEST(GuardedProcedure, ReportsEachFailureWithItsLabelAndGoesOn) {
    Sink sink;
    GuardedProcedure proc(QString::fromLatin1(loc::kStartAdding), sink);
    QStringList ran;
    proc.step(100, [&] { ran << QStringLiteral("100"); });
    proc.step(102, [&] {
        ran << QStringLiteral("102");
        throw AppError(err::kFileNotFound);
        ran << QStringLiteral("after throw");
    });
    proc.step(104, [&] { throw std::runtime_error("disk on fire"); });
    proc.step(106, [&] { ran << QStringLiteral("106"); });
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("100"), QStringLiteral("102"), QStringLiteral("106")}));
    ASSERT_EQ(sink.reports.size(), 2);
    EXPECT_TRUE(sink.reports[0].startsWith(QStringLiteral(
        "File not found\r\nin Umbrafy2021/08/31.Form1.PushButton2_Click at line 102\r\r")));
    EXPECT_TRUE(sink.reports[1].startsWith(QStringLiteral("disk on fire\r\n")));
    EXPECT_TRUE(sink.reports[1].contains(QStringLiteral("at line 104\r\r")));
    EXPECT_EQ(proc.reportCount(), 2);
}

// test returns the predicate's result. When the predicate throws, the failure is reported and test
// returns true, sending the caller into the guarded branch. Only that one throw makes a report.
TEST(GuardedProcedure, AFailingTestRunsTheGuardedBranch) {
    Sink sink;
    GuardedProcedure proc(QString::fromLatin1(loc::kFormLoad), sink);
    EXPECT_TRUE(proc.test(104, [] { return true; }));
    EXPECT_FALSE(proc.test(104, [] { return false; }));
    EXPECT_TRUE(proc.test(104, []() -> bool { throw AppError(err::kTypeMismatch); }));
    ASSERT_EQ(sink.reports.size(), 1);
    EXPECT_TRUE(sink.reports[0].contains(QStringLiteral("at line 104")));
}

// Each number maps to a fixed catalogue text. A text passed to the constructor replaces the
// catalogue text for the same number.
TEST(AppError, CatalogueTexts) {
    const struct {
        int number;
        const char* text;
    } cases[] = {{5, "Invalid procedure call or argument"},
                 {6, "Overflow"},
                 {7, "Out of memory"},
                 {13, "Type mismatch"},
                 {53, "File not found"},
                 {70, "Permission denied"},
                 {75, "Path/File access error"},
                 {76, "Path not found"},
                 {481, "Invalid picture"}};
    for (const auto& c : cases)
        EXPECT_EQ(AppError(c.number).description(), QString::fromUtf8(c.text));
    EXPECT_EQ(AppError(5, QStringLiteral("custom")).description(), QStringLiteral("custom"));
}

}  // namespace
}  // namespace penumbrix

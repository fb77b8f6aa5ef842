// SPDX-License-Identifier: MIT
#include "app/HomePage.h"
#include "core/AppError.h"
#include "platform/RandomSource.h"
#include "platform/Shell.h"
#include "support/PlatformFakes.h"

#include <QList>

#include <gtest/gtest.h>

using namespace penumbrix;

namespace {

using test::FixedRandom;
using test::RecordingShell;

}  // namespace

// The cases fit floor(r × 100) + 1. For example, 0.0699 gives 6.99, whose floor is 6, so the draw
// is 7, while 0.07 gives 8.
TEST(HomePage, DrawMapsTheUnitIntervalOntoOneToHundred) {
    const struct {
        double r;
        int n;
    } cases[] = {{0.0, 1},  {0.0099, 1}, {0.01, 2},   {0.06, 7},      {0.0699, 7},
                 {0.07, 8}, {0.5, 51},   {0.99, 100}, {0.999999, 100}};
    for (const auto& c : cases) EXPECT_EQ(homePageDraw(c.r), c.n) << c.r;
}

// Only a draw of 7, which is r in [0.06, 0.07), opens kHomePageAddress. Every other draw opens
// nothing.
TEST(HomePage, OpensTheAddressOnlyOnSeven) {
    for (const double r : {0.06, 0.065, 0.0699}) {
        FixedRandom random(r);
        RecordingShell shell;
        maybeOpenHomePage(random, shell);
        ASSERT_EQ(shell.opened.size(), 1) << r;
        EXPECT_EQ(shell.opened.front(), QUrl(QString::fromLatin1(kHomePageAddress)));
    }
    for (const double r : {0.0, 0.05, 0.07, 0.5, 0.99}) {
        FixedRandom random(r);
        RecordingShell shell;
        maybeOpenHomePage(random, shell);
        EXPECT_TRUE(shell.opened.isEmpty()) << r;
    }
}

// A shell that answers false turns into an AppError numbered err::kFileNotFound.
TEST(HomePage, BrowserThatCannotStartIsAFailure) {
    FixedRandom random(0.06);
    RecordingShell shell;
    shell.answer = false;
    try {
        maybeOpenHomePage(random, shell);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kFileNotFound);
    }
}

// Across 10000 draws, every value lies in [0, 1), and at least one differs from the first.
TEST(HomePage, TimeSeededSourceStaysInTheHalfOpenInterval) {
    TimeSeededRandom random;
    bool sawDifferent = false;
    const double first = random.nextUnit();
    for (int i = 0; i < 10000; ++i) {
        const double r = random.nextUnit();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sawDifferent = sawDifferent || r != first;
    }
    EXPECT_TRUE(sawDifferent);
}

// SPDX-License-Identifier: MIT
#include "app/HomePage.h"

#include "core/AppError.h"
#include "platform/RandomSource.h"
#include "platform/Shell.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace penumbrix {

namespace {
constexpr int kLuckyNumber = 7;
}

int homePageDraw(double r) {
    // A source that strays outside [0, 1) still yields a number the rule knows.
    return std::clamp(static_cast<int>(std::floor(r * 100.0)) + 1, 1, 100);
}

void maybeOpenHomePage(RandomSource& random, Shell& shell) {
    if (homePageDraw(random.nextUnit()) != kLuckyNumber) return;
    if (!shell.openUrl(QUrl(QString::fromLatin1(kHomePageAddress))))
        throw AppError(err::kFileNotFound);
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

class RandomSource;
class Shell;

// The maker's home page, opened now and then at start-up.
inline constexpr char kHomePageAddress[] = "https://penumbrix.example/";

// The number 1..100 that a draw r (0 <= r < 1) stands for: floor(r * 100) + 1.
int homePageDraw(double r);

// Draws one number; on 7 (one start in a hundred) hands the home page to the default
// browser. Throws AppError 53 when no browser could be started.
void maybeOpenHomePage(RandomSource& random, Shell& shell);

}  // namespace penumbrix

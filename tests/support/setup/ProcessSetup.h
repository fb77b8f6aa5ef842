// SPDX-License-Identifier: MIT
#pragma once

namespace penumbrix::test {

// The process-wide set-up of the libraries a logic test links, as its program would make it;
// each test links exactly one definition (support/setup/*.cpp, chosen by penumbrix_test).
void setUpProcess();

}  // namespace penumbrix::test

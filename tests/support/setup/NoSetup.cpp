// SPDX-License-Identifier: MIT
// For tests of libraries that need no process-wide set-up.
#include "support/setup/ProcessSetup.h"

void penumbrix::test::setUpProcess() {}

// SPDX-License-Identifier: MIT
#include "support/setup/ProcessSetup.h"

#include "batch/EngineSetup.h"

// Gives logic tests the process-wide set-up that the engine needs.
void penumbrix::test::setUpProcess() { installEngineSetup(); }

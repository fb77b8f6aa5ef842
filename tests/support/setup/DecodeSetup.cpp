// SPDX-License-Identifier: MIT
#include "support/setup/ProcessSetup.h"

#include "decode/DecodeSetup.h"

// Gives logic tests the process-wide set-up that decoding needs.
void penumbrix::test::setUpProcess() { installDecodeSetup(); }

// SPDX-License-Identifier: MIT
#include "support/setup/ProcessSetup.h"

#include "metadata/ExifRewrite.h"

// Quiets the EXIF library before any metadata test runs.
void penumbrix::test::setUpProcess() { quietExifLibrary(); }

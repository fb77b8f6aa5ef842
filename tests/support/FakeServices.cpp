// SPDX-License-Identifier: MIT
#include "support/FakeServices.h"

namespace penumbrix::test {

FakeServices::FakeServices() = default;

// The bundle points into this object and must not outlive it; terminate goes through this, so
// reassigning the member afterwards still takes effect.
Services FakeServices::services() {
    Services s;
    s.dialogs = &dialogs;
    s.pump = &pump;
    s.settings = settings;
    s.shell = &shell;
    s.random = &random;
    s.desktop = &desktop;
    s.files = &files;
    s.desktopSignals = &desktopSignals;
    s.programFolder = programDir.path();
    s.terminate = [this] { terminate(); };
    return s;
}

}  // namespace penumbrix::test

// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopFolder.h"
#include "platform/Services.h"
#include "support/FakeDialogs.h"
#include "support/FolderFakes.h"
#include "support/MemorySettingsStore.h"
#include "support/PlatformFakes.h"
#include "support/Recorders.h"

#include <QTemporaryDir>

namespace penumbrix::test {

// Answers a fixed desktop folder ("" for none).
struct FixedDesktop : DesktopLocator {
    QString path = QStringLiteral("/home/ann/Desktop");
    QString desktopPath() const override { return path; }
};

// A complete services bundle of fakes: scripted dialogs, a counting pump, an in-memory store,
// a recording shell, a fixed random draw (never the home page), a fixed desktop folder, the
// file system with answers that can be replaced, a desktop that records its task-bar progress
// and notifications, an empty program folder of its own, and a termination that is only
// counted. Point `settings` elsewhere to use another store.
struct FakeServices {
    FakeServices();

    FakeDialogs dialogs;
    CountingPump pump;
    MemorySettingsStore store;
    SettingsStore* settings = &store;
    RecordingShell shell;
    FixedRandom random{0.5};
    FixedDesktop desktop;
    FakeFileAttributes files;
    RecordingDesktopSignals desktopSignals;
    QTemporaryDir programDir;
    int terminations = 0;
    // What ending the program does; by default it is only counted in `terminations`.
    std::function<void()> terminate = [this] { ++terminations; };

    Services services();
};

}  // namespace penumbrix::test

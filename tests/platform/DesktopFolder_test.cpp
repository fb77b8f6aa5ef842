// SPDX-License-Identifier: MIT
#include "platform/DesktopFolder.h"

#include "core/AppError.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

using namespace penumbrix;

// With or without a trailing slash, the result ends in exactly one.
TEST(DesktopFolder, OneSeparatorIsAppended) {
    test::FixedDesktop desktop;
    for (const char* path : {"/home/ann/Desktop", "/home/ann/Desktop/"}) {
        desktop.path = QString::fromLatin1(path);
        EXPECT_EQ(getDesktopFolder(desktop), QStringLiteral("/home/ann/Desktop/")) << path;
    }
}

TEST(DesktopFolder, NoDesktopFailsWithInvalidCall) {
    test::FixedDesktop desktop;
    // An empty path stands for a desktop that cannot be found.
    desktop.path.clear();
    try {
        getDesktopFolder(desktop);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kInvalidCall);
    }
}

// With XDG_CONFIG_HOME pointing where no user-dirs.dirs exists, Qt falls back to $HOME/Desktop.
TEST(DesktopFolder, SystemLookupFollowsTheXdgDesktopSetting) {
    // QStandardPaths reads user-dirs.dirs from the configuration folder.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/ann");
    qputenv("XDG_CONFIG_HOME", "/nonexistent-config");
    EXPECT_EQ(getDesktopFolder(SystemDesktopLocator()), QStringLiteral("/home/ann/Desktop/"));
    // Restores both variables for the tests that follow.
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
}

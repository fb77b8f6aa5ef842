// SPDX-License-Identifier: MIT
#include "platform/DesktopFolder.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

using namespace penumbrix;

TEST(DesktopFolder, OneSeparatorIsAppended) {
    EXPECT_EQ(getDesktopFolder([] { return QStringLiteral("/home/ann/Desktop"); }),
              QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(getDesktopFolder([] { return QStringLiteral("/home/ann/Desktop/"); }),
              QStringLiteral("/home/ann/Desktop/"));
}

TEST(DesktopFolder, NoDesktopFailsWithInvalidCall) {
    try {
        getDesktopFolder([] { return QString(); });
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kInvalidCall);
    }
}

TEST(DesktopFolder, SystemLookupFollowsTheXdgDesktopSetting) {
    // QStandardPaths reads user-dirs.dirs from the configuration folder.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", "/home/ann");
    qputenv("XDG_CONFIG_HOME", "/nonexistent-config");
    EXPECT_EQ(getDesktopFolder(), QStringLiteral("/home/ann/Desktop/"));
    qputenv("XDG_CONFIG_HOME", oldConfig);
    qputenv("HOME", oldHome);
}

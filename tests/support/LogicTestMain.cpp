// SPDX-License-Identifier: MIT
// Logic tests need a core application (image plugins, settings paths) but no window.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "support/setup/ProcessSetup.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Never touch the real user's store.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    penumbrix::test::setUpProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

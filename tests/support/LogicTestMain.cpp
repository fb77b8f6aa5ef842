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
    // The texts as written, whatever language the developer's shell asks for; the tests of
    // the translations set the language themselves. Programs the tests start inherit it.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QCoreApplication app(argc, argv);
    penumbrix::test::setUpProcess();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

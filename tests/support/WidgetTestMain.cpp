// SPDX-License-Identifier: MIT
// Widget tests run on the offscreen platform, chosen here and not by the caller's shell.
#include <QApplication>
#include <QTemporaryDir>

#include "batch/EngineSetup.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The texts as written, whatever language the developer's shell asks for; the tests of
    // the translations set the language themselves. Programs the tests start inherit it.
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    penumbrix::installEngineSetup();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

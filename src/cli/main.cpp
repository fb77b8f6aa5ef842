// SPDX-License-Identifier: MIT
#include "core/QtSettingsStore.h"
#include "cli/CliApp.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("penumbrix-cli"));
    penumbrix::QtSettingsStore settings;
    return penumbrix::runCli(QCoreApplication::arguments().mid(1), settings, stdout, stderr,
                             ::isatty(STDERR_FILENO) != 0);
}

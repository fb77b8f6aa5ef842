// SPDX-License-Identifier: MIT
#include "cli/CliApp.h"
#include "cli/LibraryMessages.h"
#include "platform/SystemServices.h"
#include "shadow/DecoderSetup.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv) {
    // Before the decoders' set-up, which passes on what it does not keep to this handler.
    penumbrix::installLibraryMessageHandler();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("penumbrix-cli"));
    penumbrix::installDecoderSetup();
    const penumbrix::SystemServices system(penumbrix::SystemServices::EventLoop::None);
    return penumbrix::runCli(QCoreApplication::arguments().mid(1), system.services(), stdout,
                             stderr, ::isatty(STDERR_FILENO) != 0);
}

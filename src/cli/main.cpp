// SPDX-License-Identifier: MIT
#include "batch/EngineSetup.h"
#include "cli/CliApp.h"
#include "cli/LibraryMessages.h"
#include "platform/SystemServices.h"
#include "platform/Translations.h"
#include "util/NativePath.h"

#include <QCoreApplication>

#include <csignal>

#include <unistd.h>

int main(int argc, char** argv) {
    // A reader that goes away (`penumbrix-cli ... | head`) only silences the messages; the
    // run goes on and its outputs are finished.
    std::signal(SIGPIPE, SIG_IGN);
    // Before the decoders' set-up, which passes on what it does not keep to this handler.
    penumbrix::installLibraryMessageHandler();
    // Taken from argv: QCoreApplication::arguments() turns bytes that are no UTF-8 into U+FFFD,
    // and such a name would then never be found.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << penumbrix::pathFromNative(argv[i]);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("penumbrix-cli"));
    penumbrix::installTranslations(penumbrix::programTranslationsFolder());
    penumbrix::installEngineSetup();
    const penumbrix::SystemServices system(penumbrix::SystemServices::EventLoop::None);
    return penumbrix::runCli(arguments, system.services(), stdout, stderr,
                             ::isatty(STDERR_FILENO) != 0);
}

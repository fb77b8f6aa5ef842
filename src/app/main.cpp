// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "app/WindowArguments.h"
#include "app/WindowPlacement.h"
#include "batch/EngineSetup.h"
#include "platform/DBusDesktopSignals.h"
#include "platform/QtDialogs.h"
#include "platform/QtShell.h"
#include "platform/SystemServices.h"
#include "platform/Translations.h"
#include "util/NativePath.h"

#include <QApplication>
#include <QDBusConnection>
#include <QScreen>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

void print(std::FILE* f, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), f);
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments are read before Qt starts, so --help and errors need no display; as their
    // bytes, so a name that is no UTF-8 still names its file.
    QStringList given;
    for (int i = 1; i < argc; ++i) given << penumbrix::pathFromNative(argv[i]);
    penumbrix::WindowArguments args = penumbrix::parseWindowArguments(given);
    // Help and errors speak the user's language too, still without a display: a core
    // application carries the translation, and the arguments are read again under it.
    int coreArgc = 1;  // Qt keeps a reference to it
    std::optional<QCoreApplication> core;
    if (args.action != penumbrix::WindowArguments::Action::Run) {
        core.emplace(coreArgc, argv);
        penumbrix::installTranslations(penumbrix::programTranslationsFolder());
        args = penumbrix::parseWindowArguments(given);
    }
    switch (args.action) {
        case penumbrix::WindowArguments::Action::Help:
            print(stdout, penumbrix::windowUsage());
            return 0;
        case penumbrix::WindowArguments::Action::Version:
            print(stdout, penumbrix::windowVersion());
            return 0;
        case penumbrix::WindowArguments::Action::Error:
            print(stderr,
                  QStringLiteral("penumbrix: ") + args.error + QLatin1Char('\n') +
                      QCoreApplication::translate("WindowArguments",
                                                  "Try 'penumbrix --help' for more information.") +
                      QLatin1Char('\n'));
            return 2;
        case penumbrix::WindowArguments::Action::Run:
            break;
    }

    // Qt is handed only its own options, so it never takes a file name for one of them.
    std::vector<QByteArray> qtArgs{QByteArray(argv[0])};
    for (const QString& option : args.qtOptions) qtArgs.push_back(penumbrix::nativePath(option));
    std::vector<char*> qtArgv;
    for (QByteArray& a : qtArgs) qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgs.size());

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Penumbrix"));
    QApplication::setApplicationVersion(QStringLiteral(PENUMBRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("penumbrix"));
    penumbrix::installTranslations(penumbrix::programTranslationsFolder());
    penumbrix::installEngineSetup();

    // The services are chosen here, once: the real ones, Qt dialogs owned by the window, the
    // desktop's handlers, and the desktop's task bar and notifications over the session bus
    // (silent without one).
    const penumbrix::SystemServices system(penumbrix::SystemServices::EventLoop::Qt);
    penumbrix::QtDialogs dialogs;
    penumbrix::QtShell shell;
    penumbrix::DBusDesktopSignals desktopSignals(
        QDBusConnection::sessionBus(), QApplication::applicationName(),
        QGuiApplication::desktopFileName(), QStringLiteral("penumbrix"));
    penumbrix::Services services = system.services();
    services.dialogs = &dialogs;
    services.shell = &shell;
    services.desktopSignals = &desktopSignals;
    penumbrix::MainWindow window(services);
    dialogs.setOwner(&window, [&window] { return window.appTitle(); });
    penumbrix::formLoad(window);

    // Files and folders named on the command line ("Open With" in a file manager) are
    // added as a drop would add them.
    if (!args.paths.isEmpty()) window.addDroppedPaths(args.paths);

    // Centred where it fits; on a small or scaled screen its title bar stays reachable. move()
    // places the frame, whatever height the window manager gives its title bar.
    const penumbrix::WindowPlacement placement =
        penumbrix::placeWindow(window.screen()->availableGeometry(), window.size());
    if (placement.centred)
        window.setGeometry(placement.clientGeometry);
    else
        window.move(placement.frameTopLeft);
    window.show();
    return QApplication::exec();
}

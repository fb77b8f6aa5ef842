// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "platform/QtDialogs.h"
#include "platform/SystemServices.h"
#include "shadow/DecoderSetup.h"
#include "util/NativePath.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penumbrix"));
    QApplication::setApplicationVersion(QStringLiteral(PENUMBRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("penumbrix"));
    penumbrix::installDecoderSetup();

    // The services are chosen here, once: the real ones, and Qt dialogs owned by the window.
    const penumbrix::SystemServices system(penumbrix::SystemServices::EventLoop::Qt);
    penumbrix::QtDialogs dialogs;
    penumbrix::Services services = system.services();
    services.dialogs = &dialogs;
    penumbrix::MainWindow window(services);
    dialogs.setOwner(&window, [&window] { return window.appTitle(); });
    penumbrix::formLoad(window);

    // Files and folders named on the command line ("Open With" in a file manager) are
    // added as a drop would add them. They come from argv, which QApplication has cleared of
    // its own options: arguments() has already lost the bytes of names that are no UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << penumbrix::pathFromNative(argv[i]);
    const QStringList paths = penumbrix::pathsFromArguments(arguments);
    if (!paths.isEmpty()) window.addDroppedPaths(paths);

    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    window.show();
    return QApplication::exec();
}

// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "platform/QtDialogs.h"
#include "platform/SystemServices.h"
#include "shadow/DecoderSetup.h"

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
    // added as a drop would add them.
    const QStringList paths = penumbrix::pathsFromArguments(QApplication::arguments());
    if (!paths.isEmpty()) window.addDroppedPaths(paths);

    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           window.screen()->availableGeometry()));
    window.show();
    return QApplication::exec();
}

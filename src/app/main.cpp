// SPDX-License-Identifier: MIT
#include "app/MainWindow.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Penumbrix"));
    QApplication::setApplicationVersion(QStringLiteral(PENUMBRIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("penumbrix"));
    penumbrix::MainWindow window;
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

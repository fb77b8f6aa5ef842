// SPDX-License-Identifier: MIT
// Build tool: draws the program's SVG icon as square PNGs for the desktop's icon theme.
// Usage: penumbrix-render-icon ICON.svg OUTPUT-FOLDER SIZE...
// writes OUTPUT-FOLDER/<SIZE>x<SIZE>/apps/penumbrix.png for each size.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Exits 2 on bad arguments or a bad size and 1 on an unreadable SVG or a failed write, stopping at
// the first such size with earlier icons already written.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUTPUT-FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        // A size must parse as a whole number from 1 to 1024.
        const int size = QByteArray(argv[i]).toInt(&ok);
        if (!ok || size < 1 || size > 1024) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Whatever the SVG leaves unpainted stays transparent in the PNG.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Painting ends before the save so every stroke is in the image.
        painter.end();
        // For example, size 48 gives OUTPUT-FOLDER/48x48/apps.
        const QString folder =
            QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/penumbrix.png"))) {
            std::fprintf(stderr, "%s: cannot write the %d-pixel icon\n", argv[0], size);
            return 1;
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// penumbrix-metafile KIND MARGIN MAX_PIXELS: reads a WMF or EMF (KIND "wmf" or "emf") from
// standard input and writes it, drawn over white at its own size at 96 dpi and scaled down to
// fit the canvas limit, as a binary PPM (P6) to standard output. Exit status 0 on success.
// The loader runs this in a separate, resource-limited process, so a hostile metafile can
// only fail its own row.
#include "metafile/MetafileRenderer.h"

#include <QGuiApplication>

#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr qsizetype kMaxInput = 256 * 1024 * 1024;

QByteArray readStdin() {
    QByteArray data;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) return {};
        if (n == 0) return data;
        if (data.size() + n > kMaxInput) return {};
        data.append(chunk, n);
    }
}

bool writeAll(const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(STDOUT_FILENO, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace penumbrix::metafile;
    if (argc != 4) return 2;
    const QByteArray kind = argv[1];
    bool okMargin = false, okMax = false;
    const int margin = QByteArray(argv[2]).toInt(&okMargin);
    const qint64 maxPixels = QByteArray(argv[3]).toLongLong(&okMax);
    if (!okMargin || !okMax || margin < 0 || maxPixels <= 0) return 2;

    // Text in a metafile needs fonts, and fonts need a GUI application; no screen is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QByteArray data = readStdin();
    if (data.isEmpty()) return 3;
    QImage image;
    if (kind == "wmf") {
        image = wmfToImage(data, margin, maxPixels);
    } else if (kind == "emf") {
        const SvgPicture picture = emfToSvg(data);
        if (picture.svg.isEmpty()) return 4;
        const QSize size = clampToCanvas(picture.size, margin, maxPixels);
        if (size.isEmpty()) return 5;
        image = rasteriseOnWhite(picture.svg, size);
    }
    if (image.isNull()) return 6;

    const QByteArray header = "P6\n" + QByteArray::number(image.width()) + ' ' +
                              QByteArray::number(image.height()) + "\n255\n";
    if (!writeAll(header.constData(), static_cast<size_t>(header.size()))) return 7;
    for (int y = 0; y < image.height(); ++y)
        if (!writeAll(reinterpret_cast<const char*>(image.constScanLine(y)),
                      static_cast<size_t>(image.width()) * 3))
            return 7;
    return 0;
}

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QSize>

#include <functional>

// GIF files built byte by byte. The image data is LZW with a clear code before every pixel,
// so that its code width never changes and a frame may be given any number of pixels; or,
// for a frame that asks, LZW as encoders write it.
namespace penumbrix::test {

struct GifFrame {
    QPoint offset;
    QSize size;
    bool interlaced = false;
    QList<QRgb> localPalette;  // none when empty
    int transparent = -1;      // the graphic control block's transparent index
    // The palette index of the frame's pixel (x, y), y from the top.
    std::function<int(int x, int y)> index;
    // Pixels written before the end code; -1 for all of them.
    int pixelCount = -1;
    // Real LZW instead: one clear code at the start and none after, so that once all 4,096
    // codes are taken the table is used as it stands (a "deferred clear code").
    bool lzwWithoutClear = false;
};

struct GifSpec {
    QSize screen;
    QList<QRgb> palette;  // the global table; none when empty
    int background = 0;
    QList<GifFrame> frames;
    bool trailer = true;
    QByteArray comment;  // a comment extension before the frames, when not empty
};

QByteArray gifFile(const GifSpec& spec);

}  // namespace penumbrix::test

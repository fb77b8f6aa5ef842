// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

// WebP files written by libwebp for the loader's tests.
namespace penumbrix::test {

// `image` as a still WebP, lossless or lossy at `quality`; with alpha when the image has an
// alpha channel.
QByteArray webpOf(const QImage& image, bool lossless, int quality = 90);

// `webp` with EXIF and ICCP chunks added (none when empty).
QByteArray webpWithChunks(const QByteArray& webp, const QByteArray& exif, const QByteArray& icc);

// An animation on a canvas of `size`: each frame lossless at its offset (even coordinates).
struct WebpFrame {
    QImage image;
    QPoint offset;
};
QByteArray webpAnimation(QSize size, const QList<WebpFrame>& frames);

}  // namespace penumbrix::test

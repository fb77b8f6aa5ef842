// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace penumbrix {

enum class MetafileKind { Wmf, Emf };

// A metafile drawn over white at the top-left of a white Format_RGB888 canvas that is
// `margin` pixels wider and taller than the picture.
struct MetafileRaster {
    QImage canvas;
    QSize imageSize;
};

// Draws a WMF or EMF at its own size at 96 dpi (scaled down until the canvas holds at most
// `maxCanvasPixels`) in the helper program penumbrix-metafile, found beside the running
// executable. The helper runs with memory and CPU limits and a time limit, so a hostile file
// fails alone. Throws AppError 481 when the file cannot be drawn, 7 when the canvas cannot be
// allocated.
MetafileRaster renderMetafile(const QByteArray& data, MetafileKind kind, int margin,
                              qint64 maxCanvasPixels);

// Where renderMetafile looks for its helper.
QString metafileHelperPath();

}  // namespace penumbrix

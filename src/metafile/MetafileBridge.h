// SPDX-License-Identifier: MIT
#pragma once

#include "render/Canvas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace penumbrix {

enum class MetafileKind { Wmf, Emf };

// Where a drawn metafile goes: its size first, then its rows.
class RasterTarget {
  public:
    virtual ~RasterTarget() = default;
    // The picture measures `imageSize`; called once, before any row. May throw.
    virtual void begin(QSize imageSize) = 0;
    // Where row `y` goes: room for imageSize.width() pixels of 8-bit R, G, B.
    virtual uchar* row(int y) = 0;
};

// Draws a WMF or EMF over white at its own size at 96 dpi (scaled down until a canvas
// `margin` pixels wider and taller holds at most `maxCanvasPixels`) in the helper program
// penumbrix-metafile, found in the program's helper folder (programFoldersFor), and hands the
// picture to `target`. The helper runs with memory and CPU limits and a time limit, so a hostile
// file fails alone. Throws AppError 481 when the file cannot be drawn; passes on what `target`
// throws.
void renderMetafile(QByteArrayView data, MetafileKind kind, int margin, qint64 maxCanvasPixels,
                    RasterTarget& target);

// A metafile drawn over white at the top-left of a white canvas that is `margin` pixels wider
// and taller than the picture.
struct MetafileRaster {
    Canvas canvas;
    QSize imageSize;
};

// renderMetafile into a canvas of its own. Throws AppError 7 when it cannot be allocated.
MetafileRaster renderMetafile(QByteArrayView data, MetafileKind kind, int margin,
                              qint64 maxCanvasPixels);

// Where renderMetafile looks for its helper.
QString metafileHelperPath();

}  // namespace penumbrix

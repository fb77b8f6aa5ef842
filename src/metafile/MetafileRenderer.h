// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The inside of the metafile helper process: the old C parsers run only here.
namespace penumbrix::metafile {

// A metafile translated to SVG, with its own size in pixels at 96 dots per inch.
struct SvgPicture {
    QByteArray svg;
    QSize size;
};

// WMF drawn by libwmf's raster device over white, at its own size at 96 dots per inch (from
// the placeable header when there is one), scaled down to fit as clampToCanvas says. A
// placeable file's window (the one its records set, else the header's box) fills the picture.
// A null image on failure.
QImage wmfToImage(const QByteArray& data, int margin, qint64 maxPixels);

// EMF through libemf2svg, its frame filling the picture, as platform/EmfMapping.h describes;
// the size comes from the frame (0.01 mm units) at 96 dpi. Empty on failure.
SvgPicture emfToSvg(const QByteArray& data);

// `size` scaled down, keeping its shape, until (w + margin) x (h + margin) fits `maxPixels`.
QSize clampToCanvas(QSize size, int margin, qint64 maxPixels);

// The SVG drawn at `size` over white; a null image when the SVG is not valid.
QImage rasteriseOnWhite(const QByteArray& svg, QSize size);

}  // namespace penumbrix::metafile

// SPDX-License-Identifier: MIT
#pragma once

#include "render/OnWhite.h"

#include <QSize>
#include <QtGlobal>

#include <cstdint>

namespace penumbrix {

class Canvas;

// The size of a `stored` picture once turned upright for `orientation`.
inline QSize uprightSize(QSize stored, int orientation) {
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

// Where the stored pixel (x, y) of a w x h picture lands once turned upright for `orientation`.
struct UprightMap {
    int w, h, orientation;
    void operator()(int x, int y, int& ux, int& uy) const {
        switch (orientation) {
            case 2:
                ux = w - 1 - x;
                uy = y;
                return;
            case 3:
                ux = w - 1 - x;
                uy = h - 1 - y;
                return;
            case 4:
                ux = x;
                uy = h - 1 - y;
                return;
            case 5:
                ux = y;
                uy = x;
                return;
            case 6:
                ux = h - 1 - y;
                uy = x;
                return;
            case 7:
                ux = h - 1 - y;
                uy = w - 1 - x;
                return;
            case 8:
                ux = y;
                uy = w - 1 - x;
                return;
            default:
                ux = x;
                uy = y;
                return;
        }
    }
};

// Writes the pixels of a stored w x h picture, a run of a row at a time in any order, into the
// top-left of a canvas turned upright for an EXIF orientation (the canvas is already reset to
// the upright size). Transparency is flattened onto white (onWhite), or kept in the canvas's
// alpha plane when it has one (made before the writer). Runs must lie inside the picture.
class UprightWriter {
  public:
    UprightWriter(Canvas& canvas, QSize stored, int orientation);

    // `n` pixels of stored row `y` at x0, x0 + step, x0 + 2 * step, ...
    // As RGB triples (opaque):
    void rgb(int y, int x0, int step, const uchar* px, int n);
    // As RGBA quadruples, alpha not premultiplied:
    void rgba(int y, int x0, int step, const uchar* px, int n);
    // As words of A << 24 | B << 16 | G << 8 | R, alpha premultiplied (libtiff's raster):
    void abgrPremultiplied(int y, int x0, const std::uint32_t* px, int n);

    // Where stored pixel (x, y) lands, and how far the next pixel of its row is.
    uchar* at(int x, int y) const;
    qsizetype step() const { return m_step; }
    // The same in the alpha plane; only when the canvas has one.
    uchar* alphaAt(int x, int y) const;
    qsizetype alphaStep() const { return m_alphaStep; }

    // Writes a whole opaque stored picture held as rows of RGB triples `storedStride` bytes
    // apart, into a canvas without an alpha plane. A
    // turned picture goes a square tile at a time, so that the rows read and the rows written
    // both stay in cache however the picture turns.
    void wholeRgb(const uchar* stored, qsizetype storedStride);

    // The side of those tiles in pixels.
    static constexpr int kTile = 64;

  private:
    uchar* m_bits;
    qsizetype m_stride;
    uchar* m_alpha;
    qsizetype m_alphaStride;
    int m_w, m_h, m_orientation;
    qsizetype m_step;
    qsizetype m_alphaStep;
};

}  // namespace penumbrix

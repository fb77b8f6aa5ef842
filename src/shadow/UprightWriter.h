// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QtGlobal>

#include <cstdint>

namespace penumbrix {

class Canvas;

// Writes the pixels of a stored w x h picture, a run of a row at a time in any order, into the
// top-left of a canvas turned upright for an EXIF orientation (the canvas is already reset to
// the upright size). Transparency is flattened onto white as flattenOntoCanvas does:
// (c * a + 255 * (255 - a) + 127) / 255 on 8-bit values. Runs must lie inside the picture.
class UprightWriter {
  public:
    UprightWriter(Canvas& canvas, QSize stored, int orientation);

    // `n` pixels of stored row `y` at x0, x0 + step, x0 + 2 * step, ...
    // As RGB triples:
    void rgb(int y, int x0, int step, const uchar* px, int n);
    // As RGBA quadruples, alpha not premultiplied:
    void rgba(int y, int x0, int step, const uchar* px, int n);
    // As words of A << 24 | B << 16 | G << 8 | R, alpha premultiplied (libtiff's raster):
    void abgrPremultiplied(int y, int x0, const std::uint32_t* px, int n);

    // Where stored pixel (x, y) lands, and how far the next pixel of its row is.
    uchar* at(int x, int y) const;
    qsizetype step() const { return m_step; }

    // Writes a whole stored picture held as rows of RGB triples `storedStride` bytes apart. A
    // turned picture goes a square tile at a time, so that the rows read and the rows written
    // both stay in cache however the picture turns.
    void wholeRgb(const uchar* stored, qsizetype storedStride);

    // The side of those tiles in pixels.
    static constexpr int kTile = 64;

  private:
    uchar* m_bits;
    qsizetype m_stride;
    int m_w, m_h, m_orientation;
    qsizetype m_step;
};

// A colour channel `c` at alpha `a` flattened onto white.
inline uchar onWhite(int c, int a) {
    return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "render/UprightWriter.h"

#include "render/Canvas.h"

#include <algorithm>
#include <cstring>

namespace penumbrix {

UprightWriter::UprightWriter(Canvas& canvas, QSize stored, int orientation)
    : m_bits(canvas.bits()),
      m_stride(canvas.stride()),
      m_alpha(canvas.alpha()),
      m_alphaStride(canvas.alphaStride()),
      m_w(stored.width()),
      m_h(stored.height()),
      m_orientation(orientation >= 1 && orientation <= 8 ? orientation : 1) {
    // Along a stored row the upright position moves by a pixel or by a row, either way.
    switch (m_orientation) {
        case 1:
        case 4:
            m_step = 3;
            break;
        case 2:
        case 3:
            m_step = -3;
            break;
        case 5:
        case 6:
            m_step = m_stride;
            break;
        default:
            m_step = -m_stride;
            break;
    }
    m_alphaStep = m_step == 3 ? 1 : m_step == -3 ? -1 : m_step > 0 ? m_alphaStride : -m_alphaStride;
}

uchar* UprightWriter::at(int x, int y) const {
    int ux = 0, uy = 0;
    UprightMap{m_w, m_h, m_orientation}(x, y, ux, uy);
    return m_bits + static_cast<qsizetype>(uy) * m_stride + static_cast<qsizetype>(ux) * 3;
}

uchar* UprightWriter::alphaAt(int x, int y) const {
    int ux = 0, uy = 0;
    UprightMap{m_w, m_h, m_orientation}(x, y, ux, uy);
    return m_alpha + static_cast<qsizetype>(uy) * m_alphaStride + ux;
}

void UprightWriter::rgb(int y, int x0, int step, const uchar* px, int n) {
    uchar* out = at(x0, y);
    const qsizetype advance = m_step * step;
    if (m_alpha) {
        uchar* alpha = alphaAt(x0, y);
        const qsizetype alphaAdvance = m_alphaStep * step;
        for (int i = 0; i < n; ++i, alpha += alphaAdvance) *alpha = 255;
    }
    if (advance == 3) {
        std::memcpy(out, px, static_cast<std::size_t>(n) * 3);
        return;
    }
    for (int i = 0; i < n; ++i, px += 3, out += advance) {
        out[0] = px[0];
        out[1] = px[1];
        out[2] = px[2];
    }
}

namespace {

// Copies `n` pixels, the source `from` bytes apart, into consecutive pixels at `out`. All but
// the last go as four bytes, the fourth overwritten by the next pixel; the last as three, so
// nothing beyond the run is written. `wide` says a byte past each of those source pixels may
// be read too, which is false only for the picture's very last pixel.
inline void gatherRow(uchar* out, const uchar* in, qsizetype from, int n, bool wide) {
    if (wide)
        for (int i = 1; i < n; ++i, in += from, out += 3) std::memcpy(out, in, 4);
    else
        for (int i = 1; i < n; ++i, in += from, out += 3) std::memcpy(out, in, 3);
    std::memcpy(out, in, 3);
}

}  // namespace

void UprightWriter::wholeRgb(const uchar* stored, qsizetype storedStride) {
    if (m_orientation <= 4) {
        // Rows stay rows: each is read and written in one sweep.
        for (int y = 0; y < m_h; ++y) rgb(y, 0, 1, stored + y * storedStride, m_w);
        return;
    }
    // A stored column becomes an upright row. Upright rows are written whole a tile at a
    // time, reading down kTile stored rows that the cache keeps until the tile is done.
    // Upright (ux, uy) comes from stored column x = uy (5, 6) or w - 1 - uy (7, 8), row
    // y = ux (5, 8) or h - 1 - ux (6, 7).
    const bool columnsReversed = m_orientation == 7 || m_orientation == 8;
    const bool rowsReversed = m_orientation == 6 || m_orientation == 7;
    const qsizetype from = rowsReversed ? -storedStride : storedStride;
    const int uprightW = m_h, uprightH = m_w;
    for (int tux = 0; tux < uprightW; tux += kTile) {
        const int n = std::min(kTile, uprightW - tux);
        const int y0 = rowsReversed ? m_h - 1 - tux : tux;
        for (int tuy = 0; tuy < uprightH; tuy += kTile) {
            const int rows = std::min(kTile, uprightH - tuy);
            for (int uy = tuy; uy < tuy + rows; ++uy) {
                const int x = columnsReversed ? m_w - 1 - uy : uy;
                // Only a run that starts at the bottom-right stored pixel reads it early.
                const bool wide = !(rowsReversed && tux == 0 && x == m_w - 1);
                gatherRow(m_bits + uy * m_stride + qsizetype(tux) * 3,
                          stored + y0 * storedStride + qsizetype(x) * 3, from, n, wide);
            }
        }
    }
}

void UprightWriter::rgba(int y, int x0, int step, const uchar* px, int n) {
    uchar* out = at(x0, y);
    const qsizetype advance = m_step * step;
    if (m_alpha) {
        uchar* alpha = alphaAt(x0, y);
        const qsizetype alphaAdvance = m_alphaStep * step;
        for (int i = 0; i < n; ++i, px += 4, out += advance, alpha += alphaAdvance) {
            out[0] = px[0];
            out[1] = px[1];
            out[2] = px[2];
            *alpha = px[3];
        }
        return;
    }
    for (int i = 0; i < n; ++i, px += 4, out += advance) {
        const int a = px[3];
        if (a == 255) {
            out[0] = px[0];
            out[1] = px[1];
            out[2] = px[2];
        } else {
            out[0] = onWhite(px[0], a);
            out[1] = onWhite(px[1], a);
            out[2] = onWhite(px[2], a);
        }
    }
}

void UprightWriter::abgrPremultiplied(int y, int x0, const std::uint32_t* px, int n) {
    uchar* out = at(x0, y);
    if (m_alpha) {
        uchar* alpha = alphaAt(x0, y);
        for (int i = 0; i < n; ++i, out += m_step, alpha += m_alphaStep) {
            const std::uint32_t p = px[i];
            const int a = static_cast<int>(p >> 24);
            out[0] = unpremultiplied(static_cast<int>(p & 0xFF), a);
            out[1] = unpremultiplied(static_cast<int>((p >> 8) & 0xFF), a);
            out[2] = unpremultiplied(static_cast<int>((p >> 16) & 0xFF), a);
            *alpha = static_cast<uchar>(a);
        }
        return;
    }
    for (int i = 0; i < n; ++i, out += m_step) {
        const std::uint32_t p = px[i];
        const int a = static_cast<int>(p >> 24);
        out[0] = premultipliedOnWhite(static_cast<int>(p & 0xFF), a);
        out[1] = premultipliedOnWhite(static_cast<int>((p >> 8) & 0xFF), a);
        out[2] = premultipliedOnWhite(static_cast<int>((p >> 16) & 0xFF), a);
    }
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "shadow/UprightWriter.h"

#include "shadow/Canvas.h"
#include "shadow/ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace penumbrix {

UprightWriter::UprightWriter(Canvas& canvas, QSize stored, int orientation)
    : m_bits(canvas.bits()),
      m_stride(canvas.stride()),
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
}

uchar* UprightWriter::at(int x, int y) const {
    int ux = 0, uy = 0;
    UprightMap{m_w, m_h, m_orientation}(x, y, ux, uy);
    return m_bits + static_cast<qsizetype>(uy) * m_stride + static_cast<qsizetype>(ux) * 3;
}

void UprightWriter::rgb(int y, int x0, int step, const uchar* px, int n) {
    uchar* out = at(x0, y);
    const qsizetype advance = m_step * step;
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

void UprightWriter::wholeRgb(const uchar* stored, qsizetype storedStride) {
    if (m_orientation <= 4) {
        // Rows stay rows: each is read and written in one sweep.
        for (int y = 0; y < m_h; ++y) rgb(y, 0, 1, stored + y * storedStride, m_w);
        return;
    }
    // A stored row becomes a column: kTile stored rows fill kTile upright rows a short run
    // each, which the cache keeps until the tile is done.
    for (int ty = 0; ty < m_h; ty += kTile) {
        const int rows = std::min(kTile, m_h - ty);
        for (int tx = 0; tx < m_w; tx += kTile) {
            const int n = std::min(kTile, m_w - tx);
            for (int y = ty; y < ty + rows; ++y)
                rgb(y, tx, 1, stored + y * storedStride + tx * 3, n);
        }
    }
}

void UprightWriter::rgba(int y, int x0, int step, const uchar* px, int n) {
    uchar* out = at(x0, y);
    const qsizetype advance = m_step * step;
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
    for (int i = 0; i < n; ++i, out += m_step) {
        const std::uint32_t p = px[i];
        // libtiff premultiplies with (c * a + 127) / 255, so adding the white behind gives
        // exactly the straight-alpha blend; associated alpha stored in the file may exceed it.
        const int clear = 255 - static_cast<int>(p >> 24);
        out[0] = static_cast<uchar>(std::min(255, static_cast<int>(p & 0xFF) + clear));
        out[1] = static_cast<uchar>(std::min(255, static_cast<int>((p >> 8) & 0xFF) + clear));
        out[2] = static_cast<uchar>(std::min(255, static_cast<int>((p >> 16) & 0xFF) + clear));
    }
}

}  // namespace penumbrix

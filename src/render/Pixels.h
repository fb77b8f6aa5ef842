// SPDX-License-Identifier: MIT
#pragma once

#include <QSize>
#include <QtGlobal>

#include <type_traits>

namespace penumbrix {

// RGB888 pixels, three bytes each, in memory that someone else owns (a canvas): the first
// row, the bytes from one row to the next and the size. The engine's only picture type, so
// that the programs need no graphics library to hand pictures around. `Byte` is const for a
// view that only reads; a view that writes turns into one that reads.
template <typename Byte>
class PixelRows {
  public:
    constexpr PixelRows() = default;
    constexpr PixelRows(Byte* bits, qsizetype stride, int width, int height)
        : m_bits(bits), m_stride(stride), m_width(width), m_height(height) {}
    template <typename Writable>
    requires std::is_same_v<Byte, const Writable>
    constexpr PixelRows(const PixelRows<Writable>& other)
        : PixelRows(other.bits(), other.stride(), other.width(), other.height()) {}

    Byte* bits() const { return m_bits; }
    Byte* row(int y) const { return m_bits + static_cast<qsizetype>(y) * m_stride; }
    qsizetype stride() const { return m_stride; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return {m_width, m_height}; }
    bool isNull() const { return !m_bits || m_width <= 0 || m_height <= 0; }
    // From the first row's start to the last row's stride end.
    qsizetype sizeInBytes() const { return m_stride * m_height; }

  private:
    Byte* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_width = 0;
    int m_height = 0;
};

using Pixels = PixelRows<uchar>;
using ConstPixels = PixelRows<const uchar>;

}  // namespace penumbrix

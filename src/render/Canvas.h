// SPDX-License-Identifier: MIT
#pragma once

#include "render/KeptMemory.h"
#include "render/Pixels.h"

#include <QSize>

#include <cstddef>

namespace penumbrix {

// The working surface of one file: an RGB888 raster of (w + margin) x (h + margin) pixels
// with the picture at the top-left and the shadow's border beyond it. Its memory is kept when
// the next picture is no larger, so a worker pays for allocating (and the kernel for
// zero-filling) the surface once per run, not once per file.
class Canvas {
  public:
    Canvas() = default;
    ~Canvas() = default;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Sizes the surface for a picture of `image` pixels and a border `margin` wide. The pixels
    // are undefined until written. Throws AppError 7 when the memory cannot be had.
    void reset(QSize image, int margin);

    QSize size() const { return m_size; }            // the whole surface
    QSize imageSize() const { return m_imageSize; }  // the picture at its top-left
    int margin() const { return m_size.width() - m_imageSize.width(); }
    bool isNull() const { return m_size.isEmpty(); }
    // Bytes from one row to the next: three a pixel, padded to a multiple of four.
    qsizetype stride() const { return m_stride; }
    uchar* bits() { return m_memory.data(); }
    const uchar* bits() const { return m_memory.data(); }
    uchar* row(int y) { return bits() + static_cast<qsizetype>(y) * m_stride; }
    const uchar* row(int y) const { return bits() + static_cast<qsizetype>(y) * m_stride; }

    // Holds at least `bytes` of memory from bits() on, for a decoder that writes the picture
    // in a wider layout first and narrows it in place; the size stays, the pixels become
    // undefined. Throws AppError 7 when the memory cannot be had (the canvas is then null).
    void reserve(std::size_t bytes);

    // Paints everything outside the picture white.
    void whitenBorder();
    // Paints the whole surface white.
    void fillWhite();

    // The surface's pixels, valid until the next reset; null when the canvas is.
    Pixels view();
    ConstPixels view() const;

    // Bytes of memory held, which reset keeps while pictures fit.
    std::size_t capacity() const { return m_memory.capacity(); }

    // Transparency kept for an output that can hold it. While keepsAlpha() is set, a decoder
    // of a picture with transparency calls addAlpha() and writes straight (not premultiplied)
    // colour to the surface and each pixel's alpha to the plane; otherwise it flattens onto
    // white as always. The shadow is painted the same way in either case: a writer of
    // transparency reads the border's grey as the shadow's alpha (alphaOfShadow).
    void setKeepsAlpha(bool keep) { m_keepsAlpha = keep; }
    bool keepsAlpha() const { return m_keepsAlpha; }
    // Makes the alpha plane, one byte a pixel over the picture only (imageSize()), rows
    // alphaStride() bytes apart, every byte `initial`; reset() drops it. Throws AppError 7
    // when the memory cannot be had.
    uchar* addAlpha(uchar initial = 255);
    // The plane, or null when the picture is opaque (or its transparency was flattened).
    uchar* alpha() { return m_hasAlpha ? m_alpha.data() : nullptr; }
    const uchar* alpha() const { return m_hasAlpha ? m_alpha.data() : nullptr; }
    qsizetype alphaStride() const { return m_imageSize.width(); }

    // A second block kept beside the surface for a decoder that needs the picture in another
    // layout first (a turned photo, say); its contents belong to whoever reserves it last.
    KeptMemory& scratch() { return m_scratch; }

  private:
    KeptMemory m_memory;
    KeptMemory m_scratch;
    KeptMemory m_alpha;
    QSize m_size;
    QSize m_imageSize;
    qsizetype m_stride = 0;
    bool m_keepsAlpha = false;
    bool m_hasAlpha = false;
};

// The alpha of a shadow pixel painted `grey` on white: composited over white it gives that
// grey back, so a see-through output holds the same picture as an opaque one.
inline uchar alphaOfShadow(uchar grey) { return static_cast<uchar>(255 - grey); }

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "render/Canvas.h"

#include "core/AppError.h"

#include <cstring>
#include <utility>

namespace penumbrix {

Canvas::Canvas(Canvas&& other) noexcept
    : m_memory(std::move(other.m_memory)),
      m_scratch(std::move(other.m_scratch)),
      m_alpha(std::move(other.m_alpha)),
      m_size(std::exchange(other.m_size, QSize())),
      m_imageSize(std::exchange(other.m_imageSize, QSize())),
      m_stride(std::exchange(other.m_stride, 0)),
      m_keepsAlpha(std::exchange(other.m_keepsAlpha, false)),
      m_hasAlpha(std::exchange(other.m_hasAlpha, false)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this check, a self-move would empty this canvas's own sizes through the exchanges.
    if (this != &other) {
        m_memory = std::move(other.m_memory);
        m_scratch = std::move(other.m_scratch);
        m_alpha = std::move(other.m_alpha);
        m_size = std::exchange(other.m_size, QSize());
        m_imageSize = std::exchange(other.m_imageSize, QSize());
        m_stride = std::exchange(other.m_stride, 0);
        m_keepsAlpha = std::exchange(other.m_keepsAlpha, false);
        m_hasAlpha = std::exchange(other.m_hasAlpha, false);
    }
    return *this;
}

void Canvas::reset(QSize image, int margin) {
    // An empty picture or a negative margin is rejected before any memory is touched.
    if (image.isEmpty() || margin < 0) throw AppError(err::kInvalidCall);
    const qint64 w = static_cast<qint64>(image.width()) + margin;
    const qint64 h = static_cast<qint64>(image.height()) + margin;
    // Each side must fit an int for QSize; a larger one is reported as running out of memory.
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) throw AppError(err::kOutOfMemory);
    // Clearing the flag is what drops the plane; its memory stays in m_alpha for the next
    // addAlpha.
    m_hasAlpha = false;
    // A 100-pixel picture with a margin of 10 gives w = 110 and a stride of (330 + 3) & ~3 = 332.
    const qint64 stride = (w * 3 + 3) & ~qint64(3);
    // Memory is reserved before the sizes are set; when that fails, reserve leaves the canvas null
    // instead of describing memory it does not hold.
    reserve(static_cast<std::size_t>(stride * h));
    m_size = QSize(static_cast<int>(w), static_cast<int>(h));
    m_imageSize = image;
    m_stride = static_cast<qsizetype>(stride);
}

void Canvas::reserve(std::size_t bytes) {
    try {
        m_memory.reserve(bytes);
    } catch (const AppError&) {
        m_size = m_imageSize = QSize();
        m_stride = 0;
        throw;
    }
}

uchar* Canvas::addAlpha(uchar initial) {
    const auto bytes = static_cast<std::size_t>(m_imageSize.width()) *
                       static_cast<std::size_t>(m_imageSize.height());
    // The plane covers the picture only, unpadded: a 100 x 50 picture takes 5000 bytes.
    uchar* plane = m_alpha.reserve(bytes);
    std::memset(plane, initial, bytes);
    m_hasAlpha = true;
    return plane;
}

void Canvas::whitenBorder() {
    const auto rowBytes = static_cast<std::size_t>(m_size.width()) * 3;
    const auto imageBytes = static_cast<std::size_t>(m_imageSize.width()) * 3;
    for (int y = 0; y < m_size.height(); ++y) {
        // Rows of the picture are whitened only past its width, rows below it across the whole
        // surface; the stride's padding bytes are left as they are.
        if (y < m_imageSize.height())
            std::memset(row(y) + imageBytes, 0xFF, rowBytes - imageBytes);
        else
            std::memset(row(y), 0xFF, rowBytes);
    }
}

void Canvas::fillWhite() {
    // With no memory held yet, there is nothing to paint.
    if (bits()) std::memset(bits(), 0xFF, static_cast<std::size_t>(m_stride) * m_size.height());
}

Pixels Canvas::view() {
    if (isNull()) return {};
    return {bits(), m_stride, m_size.width(), m_size.height()};
}

ConstPixels Canvas::view() const {
    if (isNull()) return {};
    return {bits(), m_stride, m_size.width(), m_size.height()};
}

}  // namespace penumbrix

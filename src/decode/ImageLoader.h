// SPDX-License-Identifier: MIT
#pragma once

#include "decode/Decoder.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace penumbrix {

// Loads pictures for one worker: reads a file (InputFile), picks its decoder from the first
// bytes (InputFamilies), and decodes into a canvas it keeps, so the file buffer and the canvas
// are reused from one picture to the next.
class ImageLoader {
  public:
    // Loads the picture at `path` into canvas(), `margin` pixels of white to its right and below.
    // Throws AppError: 53 missing, 70 no access, 75 not a regular file, 481 not a picture we
    // read (unknown, damaged or too large), 7 out of memory.
    void load(const QString& path, int margin);
    // The same from bytes in memory.
    void decode(QByteArrayView bytes, int margin);

    Canvas& canvas() { return m_canvas; }
    const Canvas& canvas() const { return m_canvas; }
    const PictureMeta& meta() const { return m_meta; }

  private:
    void decodeFrom(InputFile& in, int margin);

    QByteArray m_fileBuffer;
    Canvas m_canvas;
    PictureMeta m_meta;
};

// One loaded picture with a canvas of its own: the picture at the top-left of a white canvas
// `margin` pixels wider and taller.
struct LoadedImage {
    Canvas canvas;
    QSize imageSize;
    PictureMeta meta;
};

// ImageLoader::load and ::decode for a single picture, with the same failures.
LoadedImage loadImage(const QString& path, int margin);
LoadedImage decodeImage(QByteArrayView data, int margin);

// The family name the first bytes of a file call for ("bmp", "jpeg", ...); empty when none.
QByteArray detectImageFormat(QByteArrayView head);

}  // namespace penumbrix

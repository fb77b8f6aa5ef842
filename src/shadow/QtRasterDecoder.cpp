// SPDX-License-Identifier: MIT
#include "shadow/QtRasterDecoder.h"

#include "shadow/Canvas.h"
#include "shadow/DecoderSetup.h"
#include "shadow/InputFamilies.h"
#include "shadow/InputFile.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace penumbrix {

// Reads from `in` without copying it, so its bytes must stay valid until read() returns. The
// canvas is reset and whitened only after every size and damage check has passed.
void decodeWithQt(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                  PictureMeta&) {
    const QByteArrayView data = in.all();
    // Cursor files go through the "ico" reader.
    const QByteArray format = std::strcmp(family.name, "cur") == 0 ? "ico" : family.name;
    // fromRawData wraps the bytes without copying them.
    QByteArray bytes = QByteArray::fromRawData(data.data(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Both switches keep Qt from choosing another handler from the content, so the family found
    // from the first bytes always decides the decoder.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);

    DecodeWarnings warnings;
    if (format == "ico") {
        // The largest picture of an icon file.
        int best = 0;
        qint64 bestArea = -1;
        // std::max makes a reader that reports fewer than one image still try image 0.
        for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            // The strict comparison lets an earlier image keep its place on equal area.
            if (static_cast<qint64>(s.width()) * s.height() > bestArea) {
                bestArea = static_cast<qint64>(s.width()) * s.height();
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    // When the handler can give the size from the header, an oversized picture is refused before
    // any pixels are decoded.
    if (reader.supportsOption(QImageIOHandler::Size) && !fitsCanvasLimit(reader.size(), margin))
        invalidPicture();
    const QImage image = reader.read();
    // The decoded size is checked again because not every handler reports its size in advance.
    if (image.isNull() || warnings.any() || !fitsCanvasLimit(image.size(), margin))
        invalidPicture();
    canvas.reset(image.size(), margin);
    canvas.whitenBorder();
    flattenOntoCanvas(image, canvas);
}

}  // namespace penumbrix

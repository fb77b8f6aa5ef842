// SPDX-License-Identifier: MIT
#include "decode/ImageLoader.h"

#include "core/AppError.h"
#include "decode/InputFamilies.h"
#include "decode/InputFile.h"

#include <utility>

namespace penumbrix {

void ImageLoader::load(const QString& path, int margin) {
    InputFile in(path, m_fileBuffer);
    decodeFrom(in, margin);
}

void ImageLoader::decode(QByteArrayView bytes, int margin) {
    InputFile in(bytes);
    decodeFrom(in, margin);
}

void ImageLoader::decodeFrom(InputFile& in, int margin) {
    // The loader is reused, so the previous picture's profile and Exif must go before a picture
    // that carries none.
    m_meta.clear();
    const InputFamily* family = familyFor(in.head());
    if (!family) invalidPicture();
    try {
        family->decode(*family, in, margin, m_canvas, m_meta);
    } catch (const std::bad_alloc&) {
        throw AppError(err::kOutOfMemory);
    }
}

namespace {

LoadedImage detached(ImageLoader& loader) {
    LoadedImage loaded;
    // The size is read before the canvas is moved out of the loader.
    loaded.imageSize = loader.canvas().imageSize();
    loaded.canvas = std::move(loader.canvas());
    loaded.meta = loader.meta();
    return loaded;
}

}  // namespace

LoadedImage loadImage(const QString& path, int margin) {
    // A fresh loader for each call, so neither its file buffer nor its canvas outlives the
    // picture.
    ImageLoader loader;
    loader.load(path, margin);
    return detached(loader);
}

LoadedImage decodeImage(QByteArrayView data, int margin) {
    ImageLoader loader;
    loader.decode(data, margin);
    return detached(loader);
}

QByteArray detectImageFormat(QByteArrayView head) {
    const InputFamily* family = familyFor(head);
    return family ? QByteArray(family->name) : QByteArray();
}

}  // namespace penumbrix

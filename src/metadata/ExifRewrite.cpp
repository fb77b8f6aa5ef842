// SPDX-License-Identifier: MIT
#include "metadata/ExifRewrite.h"

#include "metadata/ExifPatch.h"

#include <exiv2/error.hpp>
#include <exiv2/exif.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace penumbrix {

namespace {

void ignoreExifLog(int, const char*) {}

void setWhereStored(Exiv2::ExifData& data, const char* key, uint32_t value) {
    const auto at = data.findKey(Exiv2::ExifKey(key));
    if (at != data.end()) *at = value;
}

}  // namespace

void quietExifLibrary() {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(ignoreExifLog);
}

RewrittenExif rewriteExifForOutput(QByteArrayView tiff, QSize outputSize) {
    // Most camera blocks need only a few values changed where they lie; reading them whole
    // into the library costs more than decoding and encoding a small picture.
    if (std::optional<QByteArray> patched = patchExifForOutput(tiff, outputSize))
        return {std::move(*patched), ExifFate::Kept};
    return rewriteExifThroughLibrary(tiff, outputSize);
}

RewrittenExif rewriteExifThroughLibrary(QByteArrayView tiff, QSize outputSize) {
    if (tiff.isEmpty()) return {};
    if (tiff.size() > std::numeric_limits<uint32_t>::max() || outputSize.isEmpty())
        return {{}, ExifFate::Unreadable};
    try {
        // The encoder may update the original block in place, so it works on a copy.
        QByteArray work(tiff.data(), tiff.size());
        auto* bytes = reinterpret_cast<Exiv2::byte*>(work.data());
        const auto size = static_cast<uint32_t>(work.size());

        Exiv2::ExifData data;
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, bytes, size);
        if (order == Exiv2::invalidByteOrder || data.empty()) return {{}, ExifFate::Unreadable};

        // The thumbnail shows the picture without its shadow, and turned as stored.
        Exiv2::ExifThumb(data).erase();
        const auto w = static_cast<uint32_t>(outputSize.width());
        const auto h = static_cast<uint32_t>(outputSize.height());
        const auto orientation = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (orientation != data.end()) *orientation = uint16_t(1);
        data["Exif.Photo.PixelXDimension"] = w;
        data["Exif.Photo.PixelYDimension"] = h;
        setWhereStored(data, "Exif.Image.ImageWidth", w);
        setWhereStored(data, "Exif.Image.ImageLength", h);

        Exiv2::Blob blob;
        const Exiv2::WriteMethod method = Exiv2::ExifParser::encode(blob, bytes, size, order, data);
        QByteArray out = method == Exiv2::wmNonIntrusive
                             ? std::move(work)
                             : QByteArray(reinterpret_cast<const char*>(blob.data()),
                                          static_cast<qsizetype>(blob.size()));
        if (out.isEmpty()) return {{}, ExifFate::Unreadable};
        if (out.size() > kMaxExifBytes) return {{}, ExifFate::TooLarge};
        return {std::move(out), ExifFate::Kept};
    } catch (...) {
        // The library's own errors and running out of memory alike: the block is left out,
        // the picture is still written.
        return {{}, ExifFate::Unreadable};
    }
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
// The module penumbrix-exif.so: the EXIF library's rewrite of a block (see ExifLibraryModule.h).
#include "metadata/ExifLibraryModule.h"

#include <exiv2/error.hpp>
#include <exiv2/exif.hpp>

#include <cstdint>
#include <type_traits>
#include <utility>

namespace penumbrix {

namespace {

void ignoreExifLog(int, const char*) {}

// The library would print on stderr about damaged metadata; what it cannot read is left out of
// the output, which is all the user needs to know. Done as the module is loaded, so before any
// block reaches the library, and only in a process that needs the library at all.
[[maybe_unused]] const bool kQuietLibrary = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::LogMsg::setHandler(ignoreExifLog);
    return true;
}();

void setWhereStored(Exiv2::ExifData& data, const char* key, uint32_t value) {
    const auto at = data.findKey(Exiv2::ExifKey(key));
    if (at != data.end()) *at = value;
}

RewrittenExif rewrite(const char* tiff, qsizetype size, int width, int height) {
    // The encoder may update the original block in place, so it works on a copy.
    QByteArray work(tiff, size);
    auto* bytes = reinterpret_cast<Exiv2::byte*>(work.data());
    const auto length = static_cast<uint32_t>(work.size());

    Exiv2::ExifData data;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, bytes, length);
    if (order == Exiv2::invalidByteOrder || data.empty()) return {{}, ExifFate::Unreadable};

    // The thumbnail shows the picture without its shadow, and turned as stored.
    Exiv2::ExifThumb(data).erase();
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    const auto orientation = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    if (orientation != data.end()) *orientation = uint16_t(1);
    data["Exif.Photo.PixelXDimension"] = w;
    data["Exif.Photo.PixelYDimension"] = h;
    setWhereStored(data, "Exif.Image.ImageWidth", w);
    setWhereStored(data, "Exif.Image.ImageLength", h);

    Exiv2::Blob blob;
    const Exiv2::WriteMethod method = Exiv2::ExifParser::encode(blob, bytes, length, order, data);
    QByteArray out = method == Exiv2::wmNonIntrusive
                         ? std::move(work)
                         : QByteArray(reinterpret_cast<const char*>(blob.data()),
                                      static_cast<qsizetype>(blob.size()));
    if (out.isEmpty()) return {{}, ExifFate::Unreadable};
    if (out.size() > kMaxExifBytes) return {{}, ExifFate::TooLarge};
    return {std::move(out), ExifFate::Kept};
}

}  // namespace

}  // namespace penumbrix

extern "C" Q_DECL_EXPORT void penumbrix_rewrite_exif(const char* tiff, qsizetype size, int width,
                                                     int height,
                                                     penumbrix::RewrittenExif* out) noexcept {
    using namespace penumbrix;
    static_assert(std::is_same_v<decltype(&penumbrix_rewrite_exif), PenumbrixRewriteExif>);
    try {
        *out = rewrite(tiff, size, width, height);
    } catch (...) {
        // The library's own errors and running out of memory alike: the block is left out,
        // the picture is still written.
        *out = {{}, ExifFate::Unreadable};
    }
}

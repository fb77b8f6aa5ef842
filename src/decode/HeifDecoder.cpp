// SPDX-License-Identifier: MIT
#include "decode/HeifDecoder.h"

#include "core/AppError.h"
#include "decode/InputFile.h"
#include "decode/OnDemandLibrary.h"
#include "metadata/ExifOrientation.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace penumbrix {

namespace {

// libheif, opened on the first HEIF or AVIF picture (see OnDemandLibrary).
#define PENUMBRIX_HEIF_FUNCTIONS(X)                \
    X(init)                                        \
    X(context_alloc)                               \
    X(context_free)                                \
    X(context_get_primary_image_handle)            \
    X(context_read_from_memory_without_copy)       \
    X(context_set_max_decoding_threads)            \
    X(context_set_maximum_image_size_limit)        \
    X(decode_image)                                \
    X(decoding_options_alloc)                      \
    X(decoding_options_free)                       \
    X(image_get_bits_per_pixel_range)              \
    X(image_get_decoding_warnings)                 \
    X(image_get_height)                            \
    X(image_get_plane_readonly)                    \
    X(image_get_width)                             \
    X(image_handle_get_color_profile_type)         \
    X(image_handle_get_height)                     \
    X(image_handle_get_ispe_height)                \
    X(image_handle_get_ispe_width)                 \
    X(image_handle_get_list_of_metadata_block_IDs) \
    X(image_handle_get_luma_bits_per_pixel)        \
    X(image_handle_get_metadata)                   \
    X(image_handle_get_metadata_size)              \
    X(image_handle_get_raw_color_profile)          \
    X(image_handle_get_raw_color_profile_size)     \
    X(image_handle_get_width)                      \
    X(image_handle_has_alpha_channel)              \
    X(image_handle_release)                        \
    X(image_is_premultiplied_alpha)                \
    X(image_release)

struct HeifApi {
#define PENUMBRIX_HEIF_POINTER(name) decltype(&::heif_##name) name;
    PENUMBRIX_HEIF_FUNCTIONS(PENUMBRIX_HEIF_POINTER)
#undef PENUMBRIX_HEIF_POINTER

    explicit HeifApi(const OnDemandLibrary& lib) {
#define PENUMBRIX_HEIF_LOAD(name) name = lib.function<decltype(&::heif_##name)>("heif_" #name);
        PENUMBRIX_HEIF_FUNCTIONS(PENUMBRIX_HEIF_LOAD)
#undef PENUMBRIX_HEIF_LOAD
        // Registers libheif's codecs once, before any decoding; never undone, as the decoders
        // may be used until the process ends.
        const heif_error status = init(nullptr);
        if (status.code != heif_error_Ok) invalidPicture();
    }
};

// Loaded on first use; a failed load is tried again by the next picture.
const HeifApi& heif() {
    static const HeifApi api(OnDemandLibrary(PENUMBRIX_LIBHEIF));
    return api;
}

struct ContextFree {
    void operator()(heif_context* c) const { heif().context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif().image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif().image_release(i); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* o) const { heif().decoding_options_free(o); }
};

void check(const heif_error& e) {
    if (e.code == heif_error_Ok) return;
    // libheif files its own limits (box sizes, item counts, image sizes) under memory errors.
    if (e.code == heif_error_Memory_allocation_error &&
        e.subcode != heif_suberror_Security_limit_exceeded)
        throw AppError(err::kOutOfMemory);
    invalidPicture();
}

// An Exif block too large for any camera's is dropped rather than carried.
constexpr size_t kMaxExifBytes = 4 << 20;

// The TIFF structure of the primary image's Exif item, which starts with the big-endian
// distance from the end of those four bytes to the TIFF header; empty when there is none or it
// is damaged (the picture stays readable without it).
QByteArray exifOf(const heif_image_handle* handle) {
    heif_item_id id = 0;
    if (heif().image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return {};
    const size_t size = heif().image_handle_get_metadata_size(handle, id);
    if (size < 4 || size > kMaxExifBytes) return {};
    QByteArray block(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (heif().image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
    const quint32 offset = qFromBigEndian<quint32>(block.constData());
    if (offset > size - 4) return {};
    return exifChunkBlock(QByteArrayView(block).sliced(4 + static_cast<qsizetype>(offset)))
        .toByteArray();
}

// An ICC profile only: an nclx box describes the colours by numbers, not by a profile to carry.
QByteArray iccOf(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif().image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
    const size_t size = heif().image_handle_get_raw_color_profile_size(handle);
    if (size == 0) return {};
    QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
    check(heif().image_handle_get_raw_color_profile(handle, icc.data()));
    return icc;
}

// A row of 16-bit little-endian samples holding `bits`-bit values, rounded to 8 bits (a value
// out of range, which only damage makes, counts as the largest).
void narrowRow(const uchar* in, uchar* out, qsizetype samples, int bits) {
    const quint32 max = (1u << bits) - 1;
    for (qsizetype i = 0; i < samples; ++i, in += 2) {
        const quint32 v = std::min<quint32>(max, quint32(in[0]) | quint32(in[1]) << 8);
        out[i] = static_cast<uchar>((v * 255 + max / 2) / max);
    }
}

}  // namespace

void decodeHeif(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    const QByteArrayView data = in.all();
    const std::unique_ptr<heif_context, ContextFree> context(heif().context_alloc());
    if (!context) throw AppError(err::kOutOfMemory);
    heif().context_set_maximum_image_size_limit(context.get(), kMaxHeifSide);
    // Files are decoded several at once already; tiles on threads of their own would only
    // compete with them.
    heif().context_set_max_decoding_threads(context.get(), 0);
    check(heif().context_read_from_memory_without_copy(context.get(), data.data(),
                                                       static_cast<size_t>(data.size()), nullptr));
    heif_image_handle* primary = nullptr;
    check(heif().context_get_primary_image_handle(context.get(), &primary));
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);

    // The coded size is what decoding takes memory for; the upright one (turned, cropped) is
    // what the canvas holds.
    const QSize coded(heif().image_handle_get_ispe_width(primary),
                      heif().image_handle_get_ispe_height(primary));
    const QSize upright(heif().image_handle_get_width(primary),
                        heif().image_handle_get_height(primary));
    if (!fitsCanvasLimit(coded, margin) || !fitsCanvasLimit(upright, margin)) invalidPicture();
    // A grid declares its own output size, which no ispe covers, and a codec its own coded
    // size; libheif checks both against this limit (a side >= limit is refused) only when it
    // decodes. Nothing built for this picture, its alpha included, may be longer on a side than
    // the picture padded to whole 64-pixel coding blocks.
    const int longest = std::max(coded.width(), coded.height());
    heif().context_set_maximum_image_size_limit(
        context.get(), std::min(kMaxHeifSide, (longest + 63) / 64 * 64 + 1));

    meta.iccProfile = iccOf(primary);
    meta.exif = exifOf(primary);

    const bool hasAlpha = heif().image_handle_has_alpha_channel(primary) != 0;
    const bool deep = heif().image_handle_get_luma_bits_per_pixel(primary) > 8;
    const heif_chroma chroma =
        deep ? (hasAlpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif().decoding_options_alloc());
    if (!options) throw AppError(err::kOutOfMemory);
    // Not strict decoding: libheif 1.15 then leaks the codec's image on the way out. Its
    // warnings, which strict decoding would turn into errors, are refused below instead.
    options->strict_decoding = 0;
    options->convert_hdr_to_8bit = 0;  // its shift truncates; rounded below instead
    heif_image* decoded = nullptr;
    check(heif().decode_image(primary, &decoded, heif_colorspace_RGB, chroma, options.get()));
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);
    // A codec's complaint about the bitstream arrives as a warning on a decoded image.
    if (heif().image_get_decoding_warnings(decoded, 0, nullptr, 0) > 0) invalidPicture();
    if (heif().image_get_width(decoded, heif_channel_interleaved) != upright.width() ||
        heif().image_get_height(decoded, heif_channel_interleaved) != upright.height())
        invalidPicture();
    int planeStride = 0;
    const uchar* plane =
        heif().image_get_plane_readonly(decoded, heif_channel_interleaved, &planeStride);
    if (!plane || planeStride <= 0) invalidPicture();
    const int bits =
        deep ? heif().image_get_bits_per_pixel_range(decoded, heif_channel_interleaved) : 8;
    if (bits < 8 || bits > 16) invalidPicture();
    // libheif unpremultiplies as it converts to RGB and clears the flag; should an image still
    // carry it, the colour is made straight here.
    const bool premultiplied = hasAlpha && heif().image_is_premultiplied_alpha(decoded) != 0;

    const int w = upright.width(), h = upright.height();
    const int channels = hasAlpha ? 4 : 3;
    const qsizetype samples = qsizetype(w) * channels;
    canvas.reset(upright, margin);
    if (hasAlpha && canvas.keepsAlpha()) canvas.addAlpha();
    uchar* const narrow =
        deep || premultiplied ? canvas.scratch().reserve(static_cast<size_t>(samples)) : nullptr;
    UprightWriter out(canvas, upright, 1);
    for (int y = 0; y < h; ++y) {
        const uchar* row = plane + qsizetype(y) * planeStride;
        if (narrow) {
            if (deep)
                narrowRow(row, narrow, samples, bits);
            else
                std::memcpy(narrow, row, static_cast<size_t>(samples));
            if (premultiplied)
                for (uchar* p = narrow; p < narrow + samples; p += 4)
                    for (int c = 0; c < 3; ++c) p[c] = unpremultiplied(p[c], p[3]);
            row = narrow;
        }
        if (hasAlpha)
            out.rgba(y, 0, 1, row, w);
        else
            std::memcpy(canvas.row(y), row, static_cast<size_t>(samples));
    }
    canvas.whitenBorder();
}

}  // namespace penumbrix

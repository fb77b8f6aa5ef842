// SPDX-License-Identifier: MIT
#include "decode/JxlDecoder.h"

#include "core/AppError.h"
#include "decode/InputFile.h"
#include "decode/OnDemandLibrary.h"
#include "metadata/ExifOrientation.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <QtEndian>

#include <jxl/decode.h>

#include <climits>
#include <memory>
#include <optional>

namespace penumbrix {

namespace {

// libjxl, opened on the first JPEG XL picture (see OnDemandLibrary).
#define PENUMBRIX_JXL_FUNCTIONS(X) \
    X(Create)                      \
    X(Destroy)                     \
    X(GetBasicInfo)                \
    X(GetBoxType)                  \
    X(GetColorAsEncodedProfile)    \
    X(GetColorAsICCProfile)        \
    X(GetICCProfileSize)           \
    X(ProcessInput)                \
    X(ReleaseBoxBuffer)            \
    X(SetBoxBuffer)                \
    X(SetDecompressBoxes)          \
    X(SetImageOutCallback)         \
    X(SetInput)                    \
    X(SetKeepOrientation)          \
    X(SetUnpremultiplyAlpha)       \
    X(SubscribeEvents)

struct JxlApi {
#define PENUMBRIX_JXL_POINTER(name) decltype(&::JxlDecoder##name) name;
    PENUMBRIX_JXL_FUNCTIONS(PENUMBRIX_JXL_POINTER)
#undef PENUMBRIX_JXL_POINTER

    explicit JxlApi(const OnDemandLibrary& lib) {
#define PENUMBRIX_JXL_LOAD(name) \
    name = lib.function<decltype(&::JxlDecoder##name)>("JxlDecoder" #name);
        PENUMBRIX_JXL_FUNCTIONS(PENUMBRIX_JXL_LOAD)
#undef PENUMBRIX_JXL_LOAD
    }
};

// Loaded on first use; a failed load is tried again by the next picture.
const JxlApi& jxl() {
    static const JxlApi api(OnDemandLibrary(PENUMBRIX_LIBJXL));
    return api;
}

struct DecoderDestroy {
    void operator()(JxlDecoder* dec) const { jxl().Destroy(dec); }
};

// An Exif box too large for any camera's is dropped rather than carried.
constexpr qsizetype kMaxExifBytes = 4 << 20;

bool isSrgb(const JxlColorEncoding& c) {
    return (c.color_space == JXL_COLOR_SPACE_RGB || c.color_space == JXL_COLOR_SPACE_GRAY) &&
           c.white_point == JXL_WHITE_POINT_D65 &&
           (c.color_space == JXL_COLOR_SPACE_GRAY || c.primaries == JXL_PRIMARIES_SRGB) &&
           c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The profile of the pixels as libjxl hands them over: none for plain sRGB, as a picture
// without a profile is taken to be.
QByteArray iccOf(const JxlDecoder* dec) {
    JxlColorEncoding encoding{};
    if (jxl().GetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
            JXL_DEC_SUCCESS &&
        isSrgb(encoding))
        return {};
    size_t size = 0;
    if (jxl().GetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0)
        return {};
    QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (jxl().GetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                   reinterpret_cast<uint8_t*>(icc.data()), size) != JXL_DEC_SUCCESS)
        invalidPicture();
    return icc;
}

// Collects the contents of an Exif box, which libjxl hands over in as many pieces as the buffer
// given to it needs.
class ExifBox {
  public:
    void start(JxlDecoder* dec) {
        m_bytes.resize(4096);
        m_used = 0;
        m_open = give(dec);
    }
    // The box wants more room than it has.
    void grow(JxlDecoder* dec) {
        m_used = m_bytes.size() - static_cast<qsizetype>(jxl().ReleaseBoxBuffer(dec));
        if (m_bytes.size() >= kMaxExifBytes) {
            m_open = false;
            m_bytes.clear();
            return;
        }
        m_bytes.resize(m_bytes.size() * 2);
        m_open = give(dec);
    }
    // Any other event ends the box.
    void finish(JxlDecoder* dec) {
        if (!m_open) return;
        m_open = false;
        m_bytes.truncate(m_bytes.size() - static_cast<qsizetype>(jxl().ReleaseBoxBuffer(dec)));
        m_done = true;
    }
    // The TIFF structure after the box's four-byte distance to it; empty when there is none.
    QByteArray tiff() const {
        if (!m_done || m_bytes.size() < 4) return {};
        const quint32 offset = qFromBigEndian<quint32>(m_bytes.constData());
        if (offset > static_cast<quint32>(m_bytes.size() - 4)) return {};
        return exifChunkBlock(QByteArrayView(m_bytes).sliced(4 + static_cast<qsizetype>(offset)))
            .toByteArray();
    }

  private:
    bool give(JxlDecoder* dec) {
        return jxl().SetBoxBuffer(dec, reinterpret_cast<uint8_t*>(m_bytes.data() + m_used),
                                  static_cast<size_t>(m_bytes.size() - m_used)) == JXL_DEC_SUCCESS;
    }
    QByteArray m_bytes;
    qsizetype m_used = 0;
    bool m_open = false;
    bool m_done = false;
};

struct Output {
    UprightWriter writer;
    bool alpha;
};

// Called with runs of upright rows, in order, on the decoding thread (no parallel runner).
void writeRun(void* opaque, size_t x, size_t y, size_t n, const void* pixels) {
    auto* out = static_cast<Output*>(opaque);
    const auto* px = static_cast<const uchar*>(pixels);
    if (out->alpha)
        out->writer.rgba(static_cast<int>(y), static_cast<int>(x), 1, px, static_cast<int>(n));
    else
        out->writer.rgb(static_cast<int>(y), static_cast<int>(x), 1, px, static_cast<int>(n));
}

}  // namespace

void decodeJxl(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    const QByteArrayView data = in.all();
    const std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(jxl().Create(nullptr));
    if (!decoder) throw AppError(err::kOutOfMemory);
    JxlDecoder* const dec = decoder.get();
    if (jxl().SubscribeEvents(dec, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                       JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
        jxl().SetKeepOrientation(dec, JXL_FALSE) != JXL_DEC_SUCCESS ||
        jxl().SetUnpremultiplyAlpha(dec, JXL_TRUE) != JXL_DEC_SUCCESS ||
        jxl().SetDecompressBoxes(dec, JXL_TRUE) != JXL_DEC_SUCCESS ||
        jxl().SetInput(dec, reinterpret_cast<const uint8_t*>(data.data()),
                       static_cast<size_t>(data.size())) != JXL_DEC_SUCCESS)
        invalidPicture();
    // All of the file is there, so a request for more input is damage (below). The input is
    // not closed: libjxl then prints its own line about the missing input to stderr.

    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QSize upright;
    ExifBox exif;
    std::optional<Output> output;
    for (;;) {
        const JxlDecoderStatus status = jxl().ProcessInput(dec);
        if (status != JXL_DEC_BOX_NEED_MORE_OUTPUT) exif.finish(dec);
        switch (status) {
            case JXL_DEC_BASIC_INFO: {
                JxlBasicInfo info{};
                if (jxl().GetBasicInfo(dec, &info) != JXL_DEC_SUCCESS) invalidPicture();
                if (info.xsize > INT_MAX || info.ysize > INT_MAX) invalidPicture();
                const QSize stored(static_cast<int>(info.xsize), static_cast<int>(info.ysize));
                upright = uprightSize(stored, static_cast<int>(info.orientation));
                if (!fitsCanvasLimit(upright, margin)) invalidPicture();
                if (info.alpha_bits > 0) format.num_channels = 4;
                break;
            }
            case JXL_DEC_COLOR_ENCODING:
                meta.iccProfile = iccOf(dec);
                break;
            case JXL_DEC_BOX: {
                JxlBoxType type{};
                if (jxl().GetBoxType(dec, type, JXL_TRUE) == JXL_DEC_SUCCESS &&
                    QByteArrayView(type, 4) == "Exif")
                    exif.start(dec);
                break;
            }
            case JXL_DEC_BOX_NEED_MORE_OUTPUT:
                exif.grow(dec);
                break;
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
                if (upright.isEmpty()) invalidPicture();
                canvas.reset(upright, margin);
                const bool alpha = format.num_channels == 4;
                if (alpha && canvas.keepsAlpha()) canvas.addAlpha();
                output.emplace(Output{UprightWriter(canvas, upright, 1), alpha});
                if (jxl().SetImageOutCallback(dec, &format, writeRun, &*output) != JXL_DEC_SUCCESS)
                    invalidPicture();
                break;
            }
            case JXL_DEC_FULL_IMAGE:
                // The first frame is the picture; the rest of an animation is not decoded.
                if (!output) invalidPicture();
                meta.exif = exif.tiff();
                canvas.whitenBorder();
                return;
            case JXL_DEC_SUCCESS:  // the file ended without a frame
            case JXL_DEC_NEED_MORE_INPUT:
            case JXL_DEC_ERROR:
            default:
                invalidPicture();
        }
    }
}

}  // namespace penumbrix

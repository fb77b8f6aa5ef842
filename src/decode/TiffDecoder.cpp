// SPDX-License-Identifier: MIT
#include "decode/TiffDecoder.h"

#include "core/AppError.h"
#include "decode/DecodeSetup.h"
#include "decode/InputFile.h"
#include "decode/OnDemandLibrary.h"
#include "metadata/ExifOrientation.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace penumbrix {

namespace {

// libtiff, opened on the first TIFF picture (see OnDemandLibrary).
#define PENUMBRIX_TIFF_FUNCTIONS(X)     \
    X(ClientOpenExt)                    \
    X(Close)                            \
    X(GetField)                         \
    X(GetFieldDefaulted)                \
    X(IsTiled)                          \
    X(OpenOptionsAlloc)                 \
    X(OpenOptionsFree)                  \
    X(OpenOptionsSetErrorHandlerExtR)   \
    X(OpenOptionsSetMaxSingleMemAlloc)  \
    X(OpenOptionsSetWarningHandlerExtR) \
    X(RGBAImageBegin)                   \
    X(RGBAImageEnd)                     \
    X(RGBAImageGet)                     \
    X(RGBAImageOK)                      \
    X(ReadScanline)                     \
    X(ScanlineSize)                     \
    X(StripSize64)                      \
    X(TileSize64)                       \
    X(SetErrorHandler)                  \
    X(SetErrorHandlerExt)               \
    X(SetWarningHandler)                \
    X(SetWarningHandlerExt)

struct TiffApi {
#define PENUMBRIX_TIFF_POINTER(name) decltype(&::TIFF##name) name;
    PENUMBRIX_TIFF_FUNCTIONS(PENUMBRIX_TIFF_POINTER)
#undef PENUMBRIX_TIFF_POINTER

    explicit TiffApi(const OnDemandLibrary& lib) {
#define PENUMBRIX_TIFF_LOAD(name) name = lib.function<decltype(&::TIFF##name)>("TIFF" #name);
        PENUMBRIX_TIFF_FUNCTIONS(PENUMBRIX_TIFF_LOAD)
#undef PENUMBRIX_TIFF_LOAD
        // The process-wide handlers too, for whatever reaches libtiff outside our handles.
        SetErrorHandler(routeTiffErrorGlobally);
        SetErrorHandlerExt(nullptr);
        SetWarningHandler(routeTiffWarningGlobally);
        SetWarningHandlerExt(nullptr);
    }
};

// Loaded on first use; a failed load is tried again by the next picture.
const TiffApi& tiff() {
    static const TiffApi api(OnDemandLibrary(PENUMBRIX_LIBTIFF));
    return api;
}

// A decoded tile, or a strip libtiff converts whole, may take this much; no real file needs more.
constexpr quint64 kMaxBlockBytes = 256ull << 20;
// libtiff's own largest single allocation: a strip's compressed bytes can be the whole file.
constexpr tmsize_t kMaxLibtiffAllocation = InputFile::kMaxInputBytes + (16 << 20);

// The file as libtiff reads it: positioned reads on the InputFile, one position per handle.
struct Source {
    InputFile* in;
    qint64 pos = 0;
    int readError = 0;  // an AppError number when reading the file failed
};

tmsize_t readProc(thandle_t handle, void* buf, tmsize_t n) {
    auto* s = static_cast<Source*>(handle);
    try {
        const qint64 got = s->in->readAt(s->pos, buf, n);
        s->pos += got;
        return static_cast<tmsize_t>(got);
    } catch (const AppError& e) {
        s->readError = e.number();
        return -1;
    }
}

tmsize_t writeProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* s = static_cast<Source*>(handle);
    const qint64 base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->in->size() : 0;
    // Offsets are unsigned; a step back arrives wrapped around.
    const qint64 to = base + static_cast<qint64>(offset);
    if (to < 0) return static_cast<toff_t>(-1);
    s->pos = to;
    return static_cast<toff_t>(to);
}

int closeProc(thandle_t) { return 0; }

toff_t sizeProc(thandle_t handle) { return static_cast<Source*>(handle)->in->size(); }

int mapProc(thandle_t, void**, toff_t*) { return 0; }

void unmapProc(thandle_t, void*, toff_t) {}

// One libtiff handle on the file.
class TiffHandle {
  public:
    explicit TiffHandle(InputFile& in) : m_source{&in} {
        TIFFOpenOptions* options = tiff().OpenOptionsAlloc();
        if (!options) throw AppError(err::kOutOfMemory);
        tiff().OpenOptionsSetMaxSingleMemAlloc(options, kMaxLibtiffAllocation);
        tiff().OpenOptionsSetErrorHandlerExtR(options, routeTiffError, nullptr);
        tiff().OpenOptionsSetWarningHandlerExtR(options, routeTiffWarning, nullptr);
        // What libtiff says while reading the directory is not damage by itself: it goes on
        // when it can (a tag of a wrong type, an orientation of 9) and fails when it cannot.
        DecodeWarnings directoryMessages;
        m_tif = tiff().ClientOpenExt("picture", "rm", &m_source, readProc, writeProc, seekProc,
                                     closeProc, sizeProc, mapProc, unmapProc, options);
        tiff().OpenOptionsFree(options);
    }
    ~TiffHandle() {
        if (m_tif) tiff().Close(m_tif);
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;

    TIFF* get() const { return m_tif; }
    int readError() const { return m_source.readError; }

  private:
    Source m_source;
    TIFF* m_tif = nullptr;
};

// libtiff's RGBA conversion state, ended when it goes.
struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImage() {
        if (begun) tiff().RGBAImageEnd(&image);
    }
};

// The file's own colour model, before libtiff's conversion renames some (LogLuv reads as RGB).
uint16_t filePhotometric(TIFF* tif, const TIFFRGBAImage& img) {
    uint16_t photometric = 0;
    return tiff().GetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) ? photometric : img.photometric;
}

// Whether the rows can be read a scanline at a time and converted with libtiff's own per-pixel
// routines: strips of the plain colour models (JPEG's YCbCr arrives as RGB).
bool readsByScanline(TIFF* tif, const TIFFRGBAImage& img) {
    if (tiff().IsTiled(tif)) return false;
    switch (filePhotometric(tif, img)) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_PALETTE:
        case PHOTOMETRIC_SEPARATED:
            return true;
        case PHOTOMETRIC_YCBCR:
            return img.photometric == PHOTOMETRIC_RGB;
        default:
            return false;
    }
}

bool readContiguous(TIFFRGBAImage& img, UprightWriter& out) {
    TIFF* tif = img.tif;
    const tmsize_t lineBytes = tiff().ScanlineSize(tif);
    if (lineBytes <= 0) return false;
    std::vector<uchar> line(static_cast<size_t>(lineBytes));
    std::vector<std::uint32_t> rgba(img.width);
    const int w = static_cast<int>(img.width);
    for (uint32_t y = 0; y < img.height; ++y) {
        if (tiff().ReadScanline(tif, line.data(), y, 0) < 0) return false;
        img.put.contig(&img, rgba.data(), 0, y, img.width, 1, 0, 0, line.data());
        out.abgrPremultiplied(static_cast<int>(y), 0, rgba.data(), w);
    }
    return true;
}

// Separate planes: one handle per plane, so that each reads its own strips front to back
// (one handle moving between planes would restart a compressed strip for every row).
bool readPlanes(TIFFRGBAImage& img, InputFile& in, UprightWriter& out, int& readError) {
    const bool oneColour = img.photometric == PHOTOMETRIC_MINISWHITE ||
                           img.photometric == PHOTOMETRIC_MINISBLACK ||
                           img.photometric == PHOTOMETRIC_PALETTE;
    const int colours = oneColour ? 1 : 3;
    // For CMYK libtiff reads black as the "alpha" plane.
    const int planes = colours + (img.alpha ? 1 : 0);
    if (planes > img.samplesperpixel) return false;
    std::vector<std::unique_ptr<TiffHandle>> extra;
    std::vector<TIFF*> tifs{img.tif};
    for (int p = 1; p < planes; ++p) {
        extra.push_back(std::make_unique<TiffHandle>(in));
        if (!extra.back()->get()) {
            readError = extra.back()->readError();
            return false;
        }
        tifs.push_back(extra.back()->get());
    }
    const tmsize_t lineBytes = tiff().ScanlineSize(img.tif);
    if (lineBytes <= 0) return false;
    std::vector<std::vector<uchar>> lines(static_cast<size_t>(planes),
                                          std::vector<uchar>(static_cast<size_t>(lineBytes)));
    std::vector<std::uint32_t> rgba(img.width);
    const int w = static_cast<int>(img.width);
    for (uint32_t y = 0; y < img.height; ++y) {
        for (int p = 0; p < planes; ++p) {
            if (tiff().ReadScanline(tifs[static_cast<size_t>(p)],
                                    lines[static_cast<size_t>(p)].data(), y,
                                    static_cast<uint16_t>(p)) < 0) {
                for (const auto& h : extra)
                    if (h->readError()) readError = h->readError();
                return false;
            }
        }
        uchar* r = lines[0].data();
        uchar* g = colours == 3 ? lines[1].data() : r;
        uchar* b = colours == 3 ? lines[2].data() : r;
        uchar* a = img.alpha ? lines[static_cast<size_t>(colours)].data() : nullptr;
        img.put.separate(&img, rgba.data(), 0, y, img.width, 1, 0, 0, r, g, b, a);
        out.abgrPremultiplied(static_cast<int>(y), 0, rgba.data(), w);
    }
    return true;
}

// Tiles, and the colour models that need several rows at once: libtiff's own reader, one row
// of tiles (or one strip) at a time, so each is decoded once.
bool readBands(TIFFRGBAImage& img, UprightWriter& out) {
    TIFF* tif = img.tif;
    uint32_t band = 0;
    quint64 blockBytes = 0;
    if (tiff().IsTiled(tif)) {
        tiff().GetField(tif, TIFFTAG_TILELENGTH, &band);
        blockBytes = tiff().TileSize64(tif);
    } else {
        tiff().GetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
        blockBytes = tiff().StripSize64(tif);
    }
    band = std::clamp<uint32_t>(band, 1, img.height);
    const quint64 bandBytes = quint64(img.width) * band * 4;
    if (blockBytes == 0 || blockBytes > kMaxBlockBytes || bandBytes > kMaxBlockBytes) return false;
    std::vector<std::uint32_t> raster(static_cast<size_t>(img.width) * band);
    const int w = static_cast<int>(img.width);
    for (uint32_t y0 = 0; y0 < img.height; y0 += band) {
        const uint32_t rows = std::min(band, img.height - y0);
        img.row_offset = static_cast<int>(y0);
        img.col_offset = 0;
        if (!tiff().RGBAImageGet(&img, raster.data(), img.width, rows)) return false;
        for (uint32_t r = 0; r < rows; ++r)
            out.abgrPremultiplied(static_cast<int>(y0 + r), 0,
                                  raster.data() + size_t(r) * img.width, w);
    }
    return true;
}

}  // namespace

void decodeTiff(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    TiffHandle handle(in);
    TIFF* tif = handle.get();
    if (!tif) {
        if (handle.readError()) throw AppError(handle.readError());
        invalidPicture();
    }
    uint32_t width = 0, height = 0;
    tiff().GetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    tiff().GetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) invalidPicture();

    uint32_t iccBytes = 0;
    void* icc = nullptr;
    if (tiff().GetField(tif, TIFFTAG_ICCPROFILE, &iccBytes, &icc) && icc && iccBytes > 0)
        meta.iccProfile =
            QByteArray(static_cast<const char*>(icc), static_cast<qsizetype>(iccBytes));

    // libtiff reads the tag from any integer type and drops a value outside 1 to 8.
    uint16_t tag = ORIENTATION_TOPLEFT;
    tiff().GetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &tag);
    const int orientation = tag >= 1 && tag <= 8 ? tag : 1;
    const QSize stored(static_cast<int>(width), static_cast<int>(height));
    const QSize upright = uprightSize(stored, orientation);
    if (!fitsCanvasLimit(upright, margin)) invalidPicture();

    RgbaImage rgba;
    {
        DecodeWarnings setupMessages;  // a refusal below says all there is to say
        char why[1024];
        if (!tiff().RGBAImageOK(tif, why) || !tiff().RGBAImageBegin(&rgba.image, tif, 1, why))
            invalidPicture();
        rgba.begun = true;
    }
    TIFFRGBAImage& img = rgba.image;
    // The rows as stored: the turn upright is ours, also for orientations 5 to 8.
    img.req_orientation = img.orientation;

    canvas.reset(upright, margin);
    canvas.whitenBorder();
    // libtiff hands alpha over premultiplied whichever way it is stored; the writer takes the
    // colour back out.
    if (canvas.keepsAlpha() && img.alpha != 0) canvas.addAlpha();
    UprightWriter out(canvas, stored, orientation);
    // From here on any libtiff error is damage in the pixel data.
    DecodeWarnings pixelMessages;
    int readError = 0;
    bool ok = false;
    if (!readsByScanline(tif, img))
        ok = readBands(img, out);
    else if (img.isContig)
        ok = readContiguous(img, out);
    else
        ok = readPlanes(img, in, out, readError);
    if (handle.readError()) readError = handle.readError();
    if (readError != 0) throw AppError(readError);
    if (!ok || pixelMessages.any()) invalidPicture();
}

}  // namespace penumbrix

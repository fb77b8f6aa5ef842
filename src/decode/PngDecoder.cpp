// SPDX-License-Identifier: MIT
#include "decode/PngDecoder.h"

#include "core/AppError.h"
#include "decode/InputFile.h"
#include "metadata/ExifOrientation.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"
#include "render/UprightWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace penumbrix {

namespace {

constexpr png_uint_32 chunkType(const char (&name)[5]) {
    return (png_uint_32(static_cast<uchar>(name[0])) << 24) |
           (png_uint_32(static_cast<uchar>(name[1])) << 16) |
           (png_uint_32(static_cast<uchar>(name[2])) << 8) |
           png_uint_32(static_cast<uchar>(name[3]));
}

constexpr png_uint_32 kIEND = chunkType("IEND");
constexpr png_uint_32 kTRNS = chunkType("tRNS");
constexpr png_uint_32 kEXIF = chunkType("eXIf");
constexpr png_uint_32 kICCP = chunkType("iCCP");

// No real profile or EXIF block comes near this; a chunk claiming more is not a sane file.
constexpr png_uint_32 kMaxMetaBytes = 16u << 20;

constexpr qint64 kSignatureBytes = 8;

png_uint_32 be32(const uchar* p) {
    return (png_uint_32(p[0]) << 24) | (png_uint_32(p[1]) << 16) | (png_uint_32(p[2]) << 8) | p[3];
}

// Reads the file through a window of a few pages, so libpng's many small reads (chunk headers,
// CRCs) and the walk over the chunk headers cost few system calls.
class WindowReader {
  public:
    explicit WindowReader(InputFile& in) : m_in(in), m_window(kWindowBytes) {}

    // Copies `n` bytes from `pos`; false when the file ends first. Throws AppError when reading
    // fails.
    bool read(qint64 pos, uchar* out, qint64 n) {
        if (pos < 0 || n < 0 || pos + n > m_in.size()) return false;
        while (n > 0) {
            if (pos < m_start || pos >= m_start + m_length) {
                if (n >= kWindowBytes) return m_in.readAt(pos, out, n) == n;
                m_start = pos;
                m_length = m_in.readAt(pos, m_window.data(), kWindowBytes);
                if (m_length <= 0) return false;
            }
            const qint64 count = std::min(n, m_start + m_length - pos);
            std::memcpy(out, m_window.data() + (pos - m_start), static_cast<size_t>(count));
            out += count;
            pos += count;
            n -= count;
        }
        return true;
    }

  private:
    static constexpr qint64 kWindowBytes = 64 * 1024;
    InputFile& m_in;
    std::vector<uchar> m_window;
    qint64 m_start = 0;
    qint64 m_length = 0;
};

struct ChunkPlace {
    qint64 at = -1;  // the chunk's first byte (its length field)
    png_uint_32 length = 0;
};

struct MetaChunks {
    ChunkPlace exif, icc;
};

// Walks the chunk headers from the signature to IEND. A chunk that runs past the end of the
// file or a file that ends before IEND is damage, found here before libpng allocates anything
// for a length it read.
MetaChunks walkChunks(WindowReader& reader, qint64 fileSize) {
    MetaChunks found;
    qint64 pos = kSignatureBytes;
    for (;;) {
        uchar head[8];
        if (!reader.read(pos, head, sizeof head)) invalidPicture();
        const png_uint_32 length = be32(head);
        const png_uint_32 type = be32(head + 4);
        if (length > PNG_UINT_31_MAX || pos + 12 + qint64(length) > fileSize) invalidPicture();
        if (type == kIEND) return found;
        ChunkPlace* place = type == kEXIF ? &found.exif : type == kICCP ? &found.icc : nullptr;
        if (place && place->at < 0) *place = {pos, length};
        pos += 12 + qint64(length);
    }
}

// The data of a chunk we read ourselves, its CRC checked.
QByteArray chunkData(WindowReader& reader, ChunkPlace place) {
    if (place.length > kMaxMetaBytes) invalidPicture();
    // Type, data and CRC: the CRC covers the type and the data.
    QByteArray bytes(static_cast<qsizetype>(place.length) + 8, Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    if (!reader.read(place.at + 4, p, bytes.size())) invalidPicture();
    const uLong crc = crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(place.length + 4));
    if (crc != be32(p + 4 + place.length)) invalidPicture();
    return bytes.sliced(4, place.length);
}

// The profile of an iCCP chunk: a name of 1 to 79 bytes, a zero, method 0, then zlib data.
QByteArray iccProfile(const QByteArray& data) {
    const qsizetype nul = data.indexOf('\0');
    if (nul < 1 || nul > 79 || nul + 2 > data.size() || data[nul + 1] != 0) invalidPicture();
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw AppError(err::kOutOfMemory);
    QByteArray profile;
    const QByteArrayView packed = QByteArrayView(data).sliced(nul + 2);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (profile.size() >= qsizetype(kMaxMetaBytes)) break;
        const qsizetype done = profile.size();
        profile.resize(std::min<qsizetype>(kMaxMetaBytes, std::max<qsizetype>(4096, done * 2)));
        z.next_out = reinterpret_cast<Bytef*>(profile.data() + done);
        z.avail_out = static_cast<uInt>(profile.size() - done);
        status = inflate(&z, Z_NO_FLUSH);
        profile.truncate(profile.size() - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) invalidPicture();
    return profile;
}

// What the libpng callbacks and the decoding steps share. Everything with a destructor lives
// here, outside the stretch that libpng may leave by longjmp.
struct Session {
    WindowReader* reader = nullptr;
    qint64 pos = kSignatureBytes;
    Canvas* canvas = nullptr;
    int margin = 0;
    int orientation = 1;
    std::vector<uchar> row;
    std::vector<uchar> expanded;           // a row of palette indexes as RGBA
    std::array<uchar, 4 * 256> palette{};  // RGBA of each entry
    int paletteSize = 0;
    int readError = 0;  // an AppError number when reading the file failed
};

void readData(png_structp png, png_bytep out, size_t n) {
    auto* s = static_cast<Session*>(png_get_io_ptr(png));
    bool ok = false;
    try {
        ok = s->reader->read(s->pos, out, static_cast<qint64>(n));
    } catch (const AppError& e) {
        s->readError = e.number();
    }
    if (!ok) png_error(png, "read");  // after the handler, so no exception is left behind
    s->pos += static_cast<qint64>(n);
}

[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// What writers leave that other readers pass over and that changes no pixel: padding after
// the image data (bytes after the end of the zlib stream, or a stream that inflates past the
// last row, whose rows are whole either way), and a tRNS grey or colour with bits above the
// picture's depth (libpng compares the bits that fit).
bool harmless(png_const_charp message) {
    for (const char* known :
         {"Extra compressed data", "Too much image data", "tRNS chunk has out-of-range samples"})
        if (std::strstr(message, known)) return true;
    return false;
}

// Benign errors and warnings come here. In a chunk that shapes the picture they are damage,
// but for the harmless ones; in the chunks we skip (text and the like, the only other ones
// libpng reads) they cannot change a pixel.
void onWarning(png_structp png, png_const_charp message) {
    const png_uint_32 chunk = png_get_io_chunk_type(png);
    const bool ancillary = (chunk >> 29) & 1;
    if ((!ancillary || chunk == kTRNS) && !harmless(message)) png_error(png, "damaged");
}

// The chunks libpng reads for us are IHDR, PLTE, tRNS, IDAT and IEND; the rest it skips.
void configure(png_structp png) {
    png_set_sig_bytes(png, kSignatureBytes);
    // No side of a picture within the canvas limit is longer than the limit itself.
    png_set_user_limits(png, kMaxCanvasPixels, kMaxCanvasPixels);
    png_set_chunk_cache_max(png, 32);
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_benign_errors(png, 1);
    png_set_crc_action(png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    static const png_byte skipped[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
        "tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped,
                                static_cast<int>(sizeof skipped / 5));
}

// The header, then every row into the canvas. libpng may leave this by longjmp; it holds
// nothing that needs destroying.
void decodeRows(png_structp png, png_infop info, Session& s) {
    configure(png);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // The user limits keep both sides within int.
    const QSize stored(static_cast<int>(width), static_cast<int>(height));
    const QSize upright = uprightSize(stored, s.orientation);
    if (!fitsCanvasLimit(upright, s.margin)) invalidPicture();

    // Everything arrives as 8-bit RGB or RGBA: a tRNS colour expands to alpha, small greys to
    // 8 bits; 16 bits are scaled with rounding. Palette indexes arrive a byte each and are looked
    // up here, so that one past the end of the palette is refused (libpng draws it black at
    // 8 bits without a word).
    const bool palette = colour == PNG_COLOR_TYPE_PALETTE;
    if (palette) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &entries, &count);
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_get_tRNS(png, info, &alpha, &alphas, nullptr);
        s.paletteSize = std::clamp(count, 0, 256);
        for (int i = 0; i < s.paletteSize; ++i) {
            uchar* e = s.palette.data() + 4 * i;
            e[0] = entries[i].red;
            e[1] = entries[i].green;
            e[2] = entries[i].blue;
            e[3] = i < alphas ? alpha[i] : 255;
        }
        png_set_packing(png);
    } else {
        png_set_expand(png);
        if (depth == 16) png_set_scale_16(png);
        if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    }
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (palette ? channels != 1 : channels != 3 && channels != 4) png_error(png, "channels");
    // Transparency as the header and palette declare it; an alpha channel that happens to be
    // opaque everywhere still counts, as the rows are written before it could be known.
    bool transparent = !palette && channels == 4;
    for (int i = 0; i < s.paletteSize; ++i) transparent = transparent || s.palette[4 * i + 3] < 255;

    s.canvas->reset(upright, s.margin);
    s.canvas->whitenBorder();
    if (transparent && s.canvas->keepsAlpha()) s.canvas->addAlpha();
    UprightWriter out(*s.canvas, stored, s.orientation);
    s.row.resize(static_cast<size_t>(stored.width()) * 4);
    s.expanded.resize(palette ? s.row.size() : 0);
    uchar* row = s.row.data();
    const auto put = [&](int y, int x0, int step, int n) {
        if (palette) {
            uchar* rgba = s.expanded.data();
            for (int i = 0; i < n; ++i) {
                if (row[i] >= s.paletteSize) png_error(png, "palette index");
                std::memcpy(rgba + 4 * i, s.palette.data() + 4 * row[i], 4);
            }
            out.rgba(y, x0, step, rgba, n);
        } else if (channels == 4) {
            out.rgba(y, x0, step, row, n);
        } else {
            out.rgb(y, x0, step, row, n);
        }
    };

    if (interlace == PNG_INTERLACE_NONE) {
        const bool direct = !palette && channels == 3 && s.orientation == 1;
        for (int y = 0; y < stored.height(); ++y) {
            if (direct) {
                png_read_row(png, s.canvas->row(y), nullptr);
            } else {
                png_read_row(png, row, nullptr);
                put(y, 0, 1, stored.width());
            }
        }
    } else {
        // Without libpng's interlace handling each Adam7 pass arrives as a small picture of its
        // own; its pixels go straight to their places, so no whole-picture buffer is needed.
        for (int pass = 0; pass < 7; ++pass) {
            const auto cols = static_cast<int>(PNG_PASS_COLS(width, pass));
            const auto rows = static_cast<int>(PNG_PASS_ROWS(height, pass));
            if (cols == 0 || rows == 0) continue;
            for (int r = 0; r < rows; ++r) {
                png_read_row(png, row, nullptr);
                put(static_cast<int>(PNG_PASS_START_ROW(pass)) + (r << PNG_PASS_ROW_SHIFT(pass)),
                    static_cast<int>(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass),
                    cols);
            }
        }
    }
    // The rest of the stream: the end of the zlib data, its checksum, the CRCs up to IEND.
    png_read_end(png, nullptr);
}

// False when libpng found damage.
bool guardedDecode(png_structp png, png_infop info, Session& s) {
    if (setjmp(png_jmpbuf(png))) return false;
    decodeRows(png, info, s);
    return true;
}

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

void decodePng(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta& meta) {
    WindowReader reader(in);
    const MetaChunks chunks = walkChunks(reader, in.size());
    if (chunks.exif.at >= 0)
        meta.exif = exifChunkBlock(chunkData(reader, chunks.exif)).toByteArray();
    if (chunks.icc.at >= 0) meta.iccProfile = iccProfile(chunkData(reader, chunks.icc));

    Session s;
    s.reader = &reader;
    s.canvas = &canvas;
    s.margin = margin;
    s.orientation = exifOrientation(meta.exif);
    PngRead r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) throw AppError(err::kOutOfMemory);
    png_set_read_fn(r.png, &s, readData);
    if (!guardedDecode(r.png, r.info, s)) {
        if (s.readError != 0) throw AppError(s.readError);
        invalidPicture();
    }
}

}  // namespace penumbrix

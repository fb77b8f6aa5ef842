// SPDX-License-Identifier: MIT
#include "shadow/ImageLoader.h"

#include "core/AppError.h"
#include "platform/MetafileBridge.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <turbojpeg.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace penumbrix {

namespace {

// Qt reports damaged data only as a log warning and hands back a grey-filled image;
// collect the warnings raised on this thread while a decode runs.
thread_local QStringList* t_decodeWarnings = nullptr;
// The handler that was active before ours; messages not captured are passed on to it.
QtMessageHandler g_previousHandler = nullptr;

// Debug and info messages always pass through. Warnings and worse go into the active list while a
// capture lives on this thread, and are otherwise forwarded.
void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (t_decodeWarnings && type != QtDebugMsg && type != QtInfoMsg) {
        t_decodeWarnings->append(msg);
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, msg);
}

// The function-local static's initializer runs once, even across threads, so the handler is
// installed on the first capture and never again.
void installCaptureHandlerOnce() {
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(captureHandler);
        return true;
    }();
    (void)installed;
}

// While one of these lives, each warning raised on this thread lands in m_warnings instead of
// being printed; the destructor detaches the thread from it.
class WarningCapture {
  public:
    WarningCapture() {
        installCaptureHandlerOnce();
        t_decodeWarnings = &m_warnings;
    }
    ~WarningCapture() { t_decodeWarnings = nullptr; }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    bool any() const { return !m_warnings.isEmpty(); }

  private:
    QStringList m_warnings;
};

[[noreturn]] void invalidPicture() { throw AppError(err::kInvalidPicture); }

// Reads the whole of a regular file with POSIX calls. A missing path or a non-directory path
// component becomes kFileNotFound, other open failures map through appErrorFromErrno, and anything
// not a regular file (directory, device, FIFO) becomes kPathFileAccess.
QByteArray readRegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // An embedded NUL would silently cut the name short at the C call, so such a path is treated
    // as missing.
    if (path.isEmpty() || native.contains('\0')) throw AppError(err::kFileNotFound);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw AppError(err::kFileNotFound);
        throw appErrorFromErrno(e);
    }
    // Closes the descriptor on every exit from the function, including a throw.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw AppError(err::kPathFileAccess);
    // A compressed picture is far smaller than its canvas; anything this large is no picture of
    // ours.
    if (st.st_size > kMaxCanvasPixels * 4) invalidPicture();
    // The size cap above runs before this buffer is allocated, so an oversized file costs no
    // memory.
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        // A read cut short by a signal (EINTR) is retried; any other read error is thrown.
        const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw appErrorFromErrno(errno);
        }
        // If the file shrinks during the read, the loop ends early and the buffer is trimmed to
        // the bytes actually read.
        if (n == 0) break;
        done += n;
    }
    data.truncate(done);
    return data;
}

// Same rule as the canvas check elsewhere: the margin is added to both sides in 64-bit arithmetic,
// and a zero or negative side fails.
bool fitsCanvasLimit(QSize size, int margin) {
    if (size.width() <= 0 || size.height() <= 0) return false;
    const qint64 w = static_cast<qint64>(size.width()) + margin;
    const qint64 h = static_cast<qint64>(size.height()) + margin;
    return w * h <= kMaxCanvasPixels;
}

// Composites `img` onto white into a (w + margin) x (h + margin) RGB888 canvas.
QImage flattenOntoCanvas(const QImage& img, int margin) {
    // The whole canvas is allocated and whitened first, so the margin ends up white with no second
    // pass.
    QImage canvas(img.width() + margin, img.height() + margin, QImage::Format_RGB888);
    if (canvas.isNull()) throw AppError(err::kOutOfMemory);
    canvas.fill(Qt::white);
    // ARGB32 and RGB32 are read directly. Every other format is converted to ARGB32, which gives
    // straight, non-premultiplied alpha for the blend.
    const bool direct =
        img.format() == QImage::Format_ARGB32 || img.format() == QImage::Format_RGB32;
    const QImage src = direct ? img : img.convertToFormat(QImage::Format_ARGB32);
    // Tested on the original format, because RGB32's top byte is not alpha.
    const bool opaque = img.format() == QImage::Format_RGB32;
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* out = canvas.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            const int a = opaque ? 255 : qAlpha(p);
            const auto blend = [a](int c) {
                // Rounded blend with white: a = 0 gives 255, a = 255 keeps c, and a = 128 with c =
                // 0 gives 127.
                return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
            };
            out[3 * x] = blend(qRed(p));
            out[3 * x + 1] = blend(qGreen(p));
            out[3 * x + 2] = blend(qBlue(p));
        }
    }
    return canvas;
}

// Qt decodes most formats to 4 bytes a pixel and 16-bit PNGs to 8; its own limit follows ours.
// QT_IMAGEIO_MAXALLOC, when set, replaces this value inside Qt.
void applyQtAllocationLimit() {
    static const bool applied = [] {
        // The limit in whole megabytes, rounded up, at 8 bytes per canvas pixel.
        constexpr qint64 mb = (kMaxCanvasPixels * 8 + (1 << 20) - 1) >> 20;
        QImageReader::setAllocationLimit(static_cast<int>(mb));
        return true;
    }();
    (void)applied;
}

// Paints the border of a canvas white, leaving the top-left `image` area as it is.
void whitenBorder(QImage& canvas, QSize image) {
    // For rows inside the picture, only the bytes to its right are set; rows below it are set in
    // full. 0xFF in every channel is white.
    const qsizetype rowBytes = static_cast<qsizetype>(canvas.width()) * 3;
    const qsizetype imageBytes = static_cast<qsizetype>(image.width()) * 3;
    for (int y = 0; y < canvas.height(); ++y) {
        uchar* row = canvas.scanLine(y);
        if (y < image.height())
            std::memset(row + imageBytes, 0xFF, static_cast<size_t>(rowBytes - imageBytes));
        else
            std::memset(row, 0xFF, static_cast<size_t>(rowBytes));
    }
}

// Copies `stored` into the canvas's top-left corner turned upright for an EXIF orientation.
void copyUpright(const QImage& stored, QImage& canvas, int orientation) {
    // For orientations 5 to 8, the picture area of the canvas is h wide and w tall. For example,
    // with orientation 6 on a 4 x 3 picture, the stored pixel (0, 0) goes to (2, 0).
    const int w = stored.width();
    const int h = stored.height();
    for (int y = 0; y < h; ++y) {
        const uchar* in = stored.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (orientation) {
                case 2:
                    dx = w - 1 - x;
                    break;
                case 3:
                    dx = w - 1 - x;
                    dy = h - 1 - y;
                    break;
                case 4:
                    dy = h - 1 - y;
                    break;
                case 5:
                    dx = y;
                    dy = x;
                    break;
                case 6:
                    dx = h - 1 - y;
                    dy = x;
                    break;
                case 7:
                    dx = h - 1 - y;
                    dy = w - 1 - x;
                    break;
                case 8:
                    dx = y;
                    dy = w - 1 - x;
                    break;
                default:
                    break;
            }
            // Writing through scanLine for each pixel respects the canvas stride, which is wider
            // than the picture because of the margin.
            std::memcpy(canvas.scanLine(dy) + 3 * dx, in + 3 * x, 3);
        }
    }
}

struct TjDestroy {
    void operator()(void* h) const { tjDestroy(h); }
};

LoadedImage decodeJpeg(const QByteArray& data, int margin) {
    // The deleter frees the handle on every exit, including the throws from invalidPicture.
    const std::unique_ptr<void, TjDestroy> tj(tjInitDecompress());
    if (!tj) throw AppError(err::kOutOfMemory);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    const auto size = static_cast<unsigned long>(data.size());
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    // Only the header is parsed here: the size, subsampling and colorspace, with no pixels decoded
    // yet.
    if (tjDecompressHeader3(tj.get(), bytes, size, &w, &h, &subsampling, &colorspace) != 0)
        invalidPicture();
    const int orientation = jpegExifOrientation(data);
    // Orientations 5 to 8 swap the width and height.
    const QSize upright = orientation >= 5 ? QSize(h, w) : QSize(w, h);
    // Checked on the header alone, before any pixel memory is taken.
    if (!fitsCanvasLimit(upright, margin)) invalidPicture();

    LoadedImage loaded;
    loaded.imageSize = upright;
    loaded.canvas =
        QImage(upright.width() + margin, upright.height() + margin, QImage::Format_RGB888);
    if (loaded.canvas.isNull()) throw AppError(err::kOutOfMemory);
    // The scan limit stops pathological progressive files; stop-on-warning turns a truncated or
    // corrupt file into a failure instead of a grey-filled picture.
    const int flags = TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING;
    if (orientation == 1) {
        // Whitening before the decode only reaches the margin. Passing the canvas stride as the
        // pitch lets the decoder write rows of w pixels straight into the wider canvas rows.
        whitenBorder(loaded.canvas, upright);
        if (tjDecompress2(tj.get(), bytes, size, loaded.canvas.bits(), w,
                          static_cast<int>(loaded.canvas.bytesPerLine()), h, TJPF_RGB, flags) != 0)
            invalidPicture();
        return loaded;
    }
    // A turned photo cannot be decoded in place; it goes through one picture-sized buffer.
    QImage stored(w, h, QImage::Format_RGB888);
    if (stored.isNull()) throw AppError(err::kOutOfMemory);
    if (tjDecompress2(tj.get(), bytes, size, stored.bits(), w,
                      static_cast<int>(stored.bytesPerLine()), h, TJPF_RGB, flags) != 0)
        invalidPicture();
    // The border is whitened first, then copyUpright fills the picture area, so every canvas byte
    // gets set.
    whitenBorder(loaded.canvas, upright);
    copyUpright(stored, loaded.canvas, orientation);
    return loaded;
}

}  // namespace

// Takes offset 2 as the first marker and does not check the SOI bytes. It accepts only a SHORT
// entry with a count of exactly 1; any other form gives 1.
int jpegExifOrientation(const QByteArray& jpeg) {
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    qsizetype i = 2;
    // Marker segments up to the start of scan; EXIF lives in an APP1 among them.
    while (i + 4 <= n && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        if (marker == 0xDA || marker == 0xD9) break;
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        if (len < 2 || i + 2 + len > n) break;
        const qsizetype body = i + 4;
        // The length must cover its own 2 bytes, the 6 "Exif" bytes and at least the 8-byte TIFF
        // header, so the header reads below stay inside the segment.
        if (marker == 0xE1 && len >= 2 + 6 + 8 && std::memcmp(p + body, "Exif\0\0", 6) == 0) {
            const unsigned char* t = p + body + 6;  // the TIFF header
            const qsizetype tn = len - 2 - 6;
            const bool little = t[0] == 'I' && t[1] == 'I';
            if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
            const auto u16 = [&](qsizetype at) -> quint32 {
                return little ? qFromLittleEndian<quint16>(t + at)
                              : qFromBigEndian<quint16>(t + at);
            };
            const auto u32 = [&](qsizetype at) -> quint32 {
                return little ? qFromLittleEndian<quint32>(t + at)
                              : qFromBigEndian<quint32>(t + at);
            };
            if (u16(2) != 42) return 1;
            const qsizetype ifd = u32(4);
            // The IFD and its entry count must lie inside the segment's TIFF data, which is tn
            // bytes long.
            if (ifd < 8 || ifd + 2 > tn) return 1;
            const quint32 count = u16(ifd);
            for (quint32 e = 0; e < count; ++e) {
                const qsizetype entry = ifd + 2 + static_cast<qsizetype>(e) * 12;
                if (entry + 12 > tn) return 1;
                if (u16(entry) == 0x0112 && u16(entry + 2) == 3 && u32(entry + 4) == 1) {
                    const quint32 v = u16(entry + 8);
                    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
                }
            }
            return 1;
        }
        i += 2 + len;
    }
    return 1;
}

// Matches leading magic bytes in the order listed; the first match wins, and the result is empty
// when nothing matches.
QByteArray detectImageFormat(const QByteArray& head) {
    const auto starts = [&head](std::initializer_list<unsigned char> sig) {
        if (head.size() < static_cast<qsizetype>(sig.size())) return false;
        return std::equal(sig.begin(), sig.end(),
                          reinterpret_cast<const unsigned char*>(head.constData()));
    };
    if (starts({'B', 'M'})) return "bmp";
    if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'}))
        return "gif";
    if (starts({0xFF, 0xD8, 0xFF})) return "jpeg";
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return "png";
    if (starts({0x00, 0x00, 0x01, 0x00})) return "ico";
    if (starts({0x00, 0x00, 0x02, 0x00})) return "cur";
    if (starts({'I', 'I', 0x2A, 0x00}) || starts({'M', 'M', 0x00, 0x2A})) return "tiff";
    // A RIFF container with the WEBP form type at offset 8.
    if (starts({'R', 'I', 'F', 'F'}) && head.mid(8, 4) == "WEBP") return "webp";
    // Placeable WMF, then a bare WMF header (memory or disk type, 9 words, version 1 or 3).
    if (starts({0xD7, 0xCD, 0xC6, 0x9A})) return "wmf";
    // A bare WMF: type word 1 or 2, a header size of 9 words, and a version word of 0x0100 or
    // 0x0300 in bytes 4 and 5.
    if ((starts({0x01, 0x00, 0x09, 0x00}) || starts({0x02, 0x00, 0x09, 0x00})) &&
        head.size() >= 6 && (head[5] == 0x01 || head[5] == 0x03) && head[4] == 0x00)
        return "wmf";
    // EMR_HEADER record with the " EMF" signature at offset 40.
    if (starts({0x01, 0x00, 0x00, 0x00}) && head.mid(40, 4) == " EMF") return "emf";
    return {};
}

// Picks the decoder from the file's leading bytes, not its name. JPEG goes through libjpeg-turbo,
// metafiles through the platform renderer, and everything else through Qt with auto-detection off,
// so only the sniffed plugin reads the data. Each path returns a canvas that includes the margin,
// together with the upright picture size.
LoadedImage decodeImage(const QByteArray& data, int margin) {
    QByteArray format = detectImageFormat(data.left(64));
    if (format.isEmpty()) invalidPicture();
    if (format == "jpeg") return decodeJpeg(data, margin);
    if (format == "wmf" || format == "emf") {
        MetafileRaster raster =
            renderMetafile(data, format == "wmf" ? MetafileKind::Wmf : MetafileKind::Emf, margin,
                           kMaxCanvasPixels);
        return {std::move(raster.canvas), raster.imageSize};
    }
    // Set before any Qt read, so the first file already uses the limit.
    applyQtAllocationLimit();
    // Qt's ico plugin reads cursors too.
    if (format == "cur") format = "ico";

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    // Qt applies the picture's stored orientation itself on this path.
    reader.setAutoTransform(true);

    WarningCapture warnings;
    if (format == "ico") {
        // The largest picture of an icon file.
        int best = 0;
        qint64 bestArea = -1;
        // Keeps the largest area, and ties keep the earlier image. A reader that reports 0 images
        // still gets image 0 tried.
        for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            if (static_cast<qint64>(s.width()) * s.height() > bestArea) {
                bestArea = static_cast<qint64>(s.width()) * s.height();
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    // When the plugin can report the size up front, an oversized picture fails before any pixels
    // are allocated. The decoded size is checked again after the read.
    if (reader.supportsOption(QImageIOHandler::Size) && !fitsCanvasLimit(reader.size(), margin))
        invalidPicture();
    QImage img = reader.read();
    // Qt signals damaged data only with a warning and a grey-filled image, so any captured warning
    // rejects the file.
    if (img.isNull() || warnings.any() || !fitsCanvasLimit(img.size(), margin)) invalidPicture();

    LoadedImage loaded;
    loaded.imageSize = img.size();
    loaded.canvas = flattenOntoCanvas(img, margin);
    return loaded;
}

// Any error from reading the file or from decoding it propagates as an AppError.
LoadedImage loadImage(const QString& path, int margin) {
    return decodeImage(readRegularFile(path), margin);
}

}  // namespace penumbrix

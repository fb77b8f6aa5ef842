// SPDX-License-Identifier: MIT
#include "shadow/ImageLoader.h"

#include "app/AppError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace penumbrix {

namespace {

// Qt reports damaged data only as a log warning and hands back a grey-filled image;
// collect the warnings raised on this thread while a decode runs.
thread_local QStringList* t_decodeWarnings = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (t_decodeWarnings && type != QtDebugMsg && type != QtInfoMsg) {
        t_decodeWarnings->append(msg);
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, msg);
}

void installCaptureHandlerOnce() {
    static const bool installed = [] {
        g_previousHandler = qInstallMessageHandler(captureHandler);
        return true;
    }();
    (void)installed;
}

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

QByteArray readRegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0')) throw AppError(err::kFileNotFound);
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR) throw AppError(err::kFileNotFound);
        throw appErrorFromErrno(e);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw AppError(err::kPathFileAccess);
    // A compressed picture is far smaller than its canvas; anything this large is no picture of
    // ours.
    if (st.st_size > kMaxCanvasPixels * 4) invalidPicture();
    QByteArray data;
    data.resize(static_cast<qsizetype>(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw appErrorFromErrno(errno);
        }
        if (n == 0) break;
        done += n;
    }
    data.truncate(done);
    return data;
}

bool fitsCanvasLimit(QSize size, int margin) {
    if (size.width() <= 0 || size.height() <= 0) return false;
    const qint64 w = static_cast<qint64>(size.width()) + margin;
    const qint64 h = static_cast<qint64>(size.height()) + margin;
    return w * h <= kMaxCanvasPixels;
}

// Composites `img` onto white into a (w + margin) x (h + margin) RGB888 canvas.
QImage flattenOntoCanvas(const QImage& img, int margin) {
    QImage canvas(img.width() + margin, img.height() + margin, QImage::Format_RGB888);
    if (canvas.isNull()) throw AppError(err::kOutOfMemory);
    canvas.fill(Qt::white);
    const QImage src = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* out = canvas.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            const int a = qAlpha(p);
            const auto blend = [a](int c) {
                return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
            };
            out[3 * x] = blend(qRed(p));
            out[3 * x + 1] = blend(qGreen(p));
            out[3 * x + 2] = blend(qBlue(p));
        }
    }
    return canvas;
}

}  // namespace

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
    return {};
}

LoadedImage decodeImage(const QByteArray& data, int margin) {
    QByteArray format = detectImageFormat(data.left(16));
    if (format.isEmpty()) invalidPicture();
    // Qt's ico plugin reads cursors too.
    if (format == "cur") format = "ico";

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);

    WarningCapture warnings;
    if (format == "ico") {
        // The largest picture of an icon file.
        int best = 0;
        qint64 bestArea = -1;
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
    if (reader.supportsOption(QImageIOHandler::Size) && !fitsCanvasLimit(reader.size(), margin))
        invalidPicture();
    QImage img = reader.read();
    if (img.isNull() || warnings.any() || !fitsCanvasLimit(img.size(), margin)) invalidPicture();

    LoadedImage loaded;
    loaded.imageSize = img.size();
    loaded.canvas = flattenOntoCanvas(img, margin);
    return loaded;
}

LoadedImage loadImage(const QString& path, int margin) {
    return decodeImage(readRegularFile(path), margin);
}

}  // namespace penumbrix

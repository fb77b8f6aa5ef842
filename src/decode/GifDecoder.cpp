// SPDX-License-Identifier: MIT
#include "decode/GifDecoder.h"

#include "decode/InputFile.h"
#include "render/Canvas.h"

#include <QRect>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace penumbrix {

namespace {

constexpr qint64 kMostPixelsPerByte = 16384;

struct Source {
    const uchar* data;
    qint64 size;
    qint64 at = 0;
    bool suppliedTerminator = false;
};

// giflib's reader over the file's bytes. A frame whose data runs to the very end of the file
// lacks only its block terminator; one zero byte is supplied so that its last line completes.
// A frame cut short still fails: giflib takes an empty block inside the pixels as a defect.
int readSource(GifFileType* gif, GifByteType* into, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    if (n <= 0) return 0;
    if (s->at >= s->size) {
        if (n != 1 || s->suppliedTerminator) return 0;
        s->suppliedTerminator = true;
        *into = 0;
        return 1;
    }
    const qint64 count = std::min<qint64>(n, s->size - s->at);
    std::memcpy(into, s->data + s->at, static_cast<size_t>(count));
    s->at += count;
    return static_cast<int>(count);
}

struct GifClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

void check(int result) {
    if (result == GIF_ERROR) invalidPicture();
}

using Rgb = std::array<uchar, 3>;

}  // namespace

void decodeGif(const InputFamily&, InputFile& in, int margin, Canvas& canvas, PictureMeta&) {
    const QByteArrayView data = in.all();
    Source source{reinterpret_cast<const uchar*>(data.data()), data.size()};
    int error = 0;
    const std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&source, readSource, &error));
    if (!gif) invalidPicture();

    // Extensions up to the first frame; its graphic control block names a transparent colour.
    int transparent = -1;
    for (;;) {
        // Stray bytes between blocks are passed over, as GIF87a has readers do (giflib takes
        // them for damage). giflib reads no further ahead than it is asked, so the next byte
        // it reads is the one at source.at.
        while (source.at < source.size) {
            const uchar next = source.data[source.at];
            if (next == ',' || next == '!' || next == ';') break;
            ++source.at;
        }
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        check(DGifGetRecordType(gif.get(), &type));
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type != EXTENSION_RECORD_TYPE) invalidPicture();  // the trailer: no frame at all
        int code = 0;
        GifByteType* block = nullptr;
        check(DGifGetExtension(gif.get(), &code, &block));
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            transparent = (block[1] & 1) ? block[4] : -1;
        while (block) check(DGifGetExtensionNext(gif.get(), &block));
    }
    check(DGifGetImageDesc(gif.get()));
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) invalidPicture();
    QSize screen(gif->SWidth, gif->SHeight);
    if (screen.isEmpty()) screen = QSize(frame.Left + frame.Width, frame.Top + frame.Height);
    if (!fitsCanvasLimit(screen, margin)) invalidPicture();
    // At LZW's best (codes of two bits standing for 4096 pixels each) a byte describes 16384
    // pixels. A frame that the rest of the file could not hold, or a screen larger than the
    // whole file could cover, is a false header: refused before the canvas is taken.
    if (qint64(frame.Width) * frame.Height > kMostPixelsPerByte * (source.size - source.at) ||
        qint64(screen.width()) * screen.height() > kMostPixelsPerByte * source.size)
        invalidPicture();

    // Colours beyond the table are black; a file without any table is read as grey levels.
    std::array<Rgb, 256> palette{};
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    for (int i = 0; i < 256; ++i) {
        if (!map)
            palette[i] = {uchar(i), uchar(i), uchar(i)};
        else if (i < map->ColorCount)
            palette[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
    }
    // Around a frame with transparency white; otherwise the background colour, black when the
    // global table has none.
    Rgb background{255, 255, 255};
    if (transparent < 0) {
        background = {0, 0, 0};
        if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
            background = {c.Red, c.Green, c.Blue};
        }
    }

    canvas.reset(screen, margin);
    canvas.whitenBorder();
    // One row painted pixel by pixel, the others copied from it whole.
    const auto rowBytes = static_cast<size_t>(screen.width()) * 3;
    for (int x = 0; x < screen.width(); ++x)
        std::memcpy(canvas.row(0) + 3 * x, background.data(), 3);
    for (int y = 1; y < screen.height(); ++y) std::memcpy(canvas.row(y), canvas.row(0), rowBytes);

    // Kept transparency: the screen outside the frame is see-through, and so is every pixel of
    // the transparent index. The plane is made once either is known to occur, so that an opaque
    // picture stays without one.
    const QRect frameRect =
        QRect(frame.Left, frame.Top, frame.Width, frame.Height) & QRect(QPoint(), screen);
    uchar* alpha = nullptr;
    const auto makeAlpha = [&] {
        alpha = canvas.addAlpha(0);
        for (int y = frameRect.top(); y <= frameRect.bottom(); ++y)
            std::memset(alpha + y * canvas.alphaStride() + frameRect.left(), 0xFF,
                        static_cast<size_t>(frameRect.width()));
    };
    const bool keepAlpha = transparent >= 0 && canvas.keepsAlpha();
    if (keepAlpha && frameRect.size() != screen) makeAlpha();

    // Every line is read, also those outside the screen, so that a short frame is noticed.
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    constexpr int kFirst[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    const int visible = std::clamp(screen.width() - frame.Left, 0, frame.Width);
    for (int pass = 0; pass < passes; ++pass) {
        const int first = frame.Interlace ? kFirst[pass] : 0;
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int fy = first; fy < frame.Height; fy += step) {
            check(DGifGetLine(gif.get(), line.data(), frame.Width));
            const int y = frame.Top + fy;
            if (y >= screen.height() || visible == 0) continue;
            uchar* out = canvas.row(y) + 3 * static_cast<qsizetype>(frame.Left);
            for (int fx = 0; fx < visible; ++fx) {
                const int index = line[static_cast<size_t>(fx)];
                if (index == transparent) {
                    std::memset(out + 3 * fx, 0xFF, 3);
                    if (keepAlpha) {
                        if (!alpha) makeAlpha();
                        alpha[y * canvas.alphaStride() + frame.Left + fx] = 0;
                    }
                } else {
                    std::memcpy(out + 3 * fx, palette[index].data(), 3);
                }
            }
        }
    }
}

}  // namespace penumbrix

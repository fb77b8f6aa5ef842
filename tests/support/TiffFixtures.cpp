// SPDX-License-Identifier: MIT
#include "support/TiffFixtures.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace penumbrix::test {

namespace {

// A growing file in memory for libtiff to write (and read back while linking directories).
struct MemoryFile {
    // Produces TIFF bytes for tests in two ways. tiffOf opens libtiff on a MemoryFile through the
    // mem* callbacks, which share its data and position, and libtiff moves that position by
    // seeking as it writes. For each page, writePage sets the tags, fills strips or tiles with the
    // bytes that packed lays out, and ends the page with a directory. tiffDirectoryFirst skips
    // libtiff and places the header, directory, bits-per-sample array and pixels at offsets it
    // computes.
    QByteArray data;
    qint64 pos = 0;
};

tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    // Reads at most what lies between the position and the end; a position past the end reads 0
    // bytes.
    const qint64 count = std::clamp<qint64>(f->data.size() - f->pos, 0, n);
    std::memcpy(buf, f->data.constData() + f->pos, static_cast<size_t>(count));
    f->pos += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t memWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    // Writing past the end grows the buffer, filling any gap left by an earlier seek with zeros.
    if (f->pos + n > f->data.size()) f->data.resize(static_cast<qsizetype>(f->pos + n), '\0');
    std::memcpy(f->data.data() + f->pos, buf, static_cast<size_t>(n));
    f->pos += n;
    return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    // Any whence other than SEEK_CUR or SEEK_END counts from the start, as SEEK_SET does.
    const qint64 base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->data.size() : 0;
    f->pos = base + static_cast<qint64>(off);
    return static_cast<toff_t>(f->pos);
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) {
    return static_cast<toff_t>(static_cast<MemoryFile*>(h)->data.size());
}
// Returning 0 offers no mapping, so libtiff reads through memRead instead.
int memMap(thandle_t, void**, toff_t*) { return 0; }
void memUnmap(thandle_t, void*, toff_t) {}

// The samples of rows [y0, y0 + rows) and columns [x0, x0 + cols) of plane `plane` (all samples
// interleaved when -1), packed as the page stores them.
std::vector<uchar> packed(const TiffPage& p, int x0, int y0, int cols, int rows, int plane) {
    std::vector<uchar> out;
    const int first = plane < 0 ? 0 : plane;
    const int last = plane < 0 ? p.samplesPerPixel : plane + 1;
    for (int y = y0; y < y0 + rows; ++y) {
        int acc = 0, bits = 0;
        for (int x = x0; x < x0 + cols; ++x) {
            for (int s = first; s < last; ++s) {
                // Beyond the picture (the edge of a tile) the samples are zero.
                const bool inside = x < p.size.width() && y < p.size.height();
                const int v = inside ? p.sample(x, y, s) : 0;
                // Floating point always takes four bytes per sample (the float's bytes in host
                // order), whatever bitsPerSample says.
                if (p.sampleFormat == 3) {
                    const float f = static_cast<float>(v) / 65535.0f;
                    uchar b[4];
                    std::memcpy(b, &f, 4);
                    out.insert(out.end(), b, b + 4);
                } else if (p.bitsPerSample == 16) {
                    out.push_back(static_cast<uchar>(v));  // little-endian, as the file
                    out.push_back(static_cast<uchar>(v >> 8));
                } else if (p.bitsPerSample == 8) {
                    out.push_back(static_cast<uchar>(v));
                } else {
                    acc = (acc << p.bitsPerSample) | v;
                    bits += p.bitsPerSample;
                    if (bits == 8) {
                        out.push_back(static_cast<uchar>(acc));
                        acc = bits = 0;
                    }
                }
            }
        }
        // Each row ends on a byte boundary: three 4-bit samples give one full byte, then 4 bits
        // shifted up by 4.
        if (bits > 0) out.push_back(static_cast<uchar>(acc << (8 - bits)));
    }
    return out;
}

void writePage(TIFF* tif, const TiffPage& p) {
    const auto w = static_cast<uint32_t>(p.size.width());
    const auto h = static_cast<uint32_t>(p.size.height());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, p.bitsPerSample);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, p.samplesPerPixel);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, p.sampleFormat);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG,
                 p.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // With this mode the JPEG codec takes RGB data and converts it to YCbCr itself.
    if (p.photometric == PHOTOMETRIC_YCBCR && p.compression == COMPRESSION_JPEG)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (p.extraSample >= 0) {
        const uint16_t extra = static_cast<uint16_t>(p.extraSample);
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint16_t> map(p.colourMap.begin(), p.colourMap.end());
    if (!map.empty()) {
        // colourMap splits into three equal runs for red, green and blue; libtiff takes
        // 2^bitsPerSample entries from each.
        const size_t n = map.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    if (!p.iccProfile.isEmpty())
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(p.iccProfile.size()),
                     p.iccProfile.constData());
    const int planes = p.separatePlanes ? p.samplesPerPixel : 1;
    if (!p.tile.isEmpty()) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, p.tile.width());
        TIFFSetField(tif, TIFFTAG_TILELENGTH, p.tile.height());
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < p.size.height(); y += p.tile.height())
                for (int x = 0; x < p.size.width(); x += p.tile.width()) {
                    // Every tile is full size, even at the right or bottom edge; packed fills the
                    // part beyond the picture with zeros.
                    std::vector<uchar> t = packed(p, x, y, p.tile.width(), p.tile.height(),
                                                  p.separatePlanes ? plane : -1);
                    TIFFWriteTile(tif, t.data(), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                  0, static_cast<uint16_t>(plane));
                }
    } else {
        const int rps = p.rowsPerStrip > 0 ? p.rowsPerStrip : p.size.height();
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rps);
        uint32_t strip = 0;
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < p.size.height(); y += rps) {
                // The last strip may be shorter: height 5 with rowsPerStrip 2 gives strips of 2, 2
                // and 1 rows.
                const int rows = std::min(rps, p.size.height() - y);
                std::vector<uchar> s =
                    packed(p, 0, y, p.size.width(), rows, p.separatePlanes ? plane : -1);
                // Strip numbers run on across planes, so with separate planes all of plane 0's
                // strips come first.
                TIFFWriteEncodedStrip(tif, strip++, s.data(), static_cast<tmsize_t>(s.size()));
            }
    }
    // Writes this page's directory and readies libtiff for the next page.
    TIFFWriteDirectory(tif);
}

}  // namespace

QByteArray tiffOf(const QList<TiffPage>& pages) {
    MemoryFile file;
    TIFF* tif = TIFFClientOpen("fixture", "wl", &file, memRead, memWrite, memSeek, memClose,
                               memSize, memMap, memUnmap);
    if (!tif) return {};
    for (const TiffPage& p : pages) writePage(tif, p);
    TIFFClose(tif);
    // TIFFClose flushes the last directory into file before its bytes are returned; a failed open
    // returns an empty array.
    return file.data;
}

QByteArray tiffDirectoryFirst(QSize size, const std::function<int(int, int, int)>& sample,
                              int orientation, quint32 stripOffsetShift) {
    QByteArray b("II*\0\x08\0\0\0", 8);
    const auto u16 = [&b](int v) {
        b.append(static_cast<char>(v));
        b.append(static_cast<char>(v >> 8));
    };
    const auto u32 = [&](quint32 v) {
        u16(static_cast<int>(v & 0xFFFF));
        u16(static_cast<int>(v >> 16));
    };
    const int entries = orientation > 0 ? 11 : 10;
    // Header 8 bytes, entry count 2, 12 bytes per entry and a 4-byte next offset: 10 entries put
    // the bits-per-sample values at 134, 11 at 146.
    const quint32 bitsAt = 8 + 2 + 12 * entries + 4;
    // Those three 16-bit values take 6 bytes, so the pixels start at 140 or 152.
    const quint32 stripAt = bitsAt + 6;
    const quint32 stripBytes = static_cast<quint32>(size.width() * size.height() * 3);
    const auto entry = [&](int tag, int type, quint32 count, quint32 value) {
        u16(tag);
        u16(type);
        u32(count);
        u32(value);  // a SHORT sits in the low half, as little-endian files store it
    };
    u16(entries);
    entry(256, 4, 1, static_cast<quint32>(size.width()));
    entry(257, 4, 1, static_cast<quint32>(size.height()));
    // Three SHORTs need 6 bytes and do not fit the entry's 4-byte value field, so the entry points
    // at them.
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, stripAt + stripOffsetShift);
    // Tags must ascend, so orientation (274) sits between 273 and 277.
    if (orientation > 0) entry(274, 4, 1, static_cast<quint32>(orientation));
    entry(277, 3, 1, 3);
    // Rows per strip equal the height, so one strip holds the whole picture; stripBytes counts 3
    // bytes a pixel, e.g. 36 for 4 x 3.
    entry(278, 4, 1, static_cast<quint32>(size.height()));
    entry(279, 4, 1, stripBytes);
    entry(284, 3, 1, 1);
    u32(0);
    u16(8);
    u16(8);
    u16(8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 3; ++c) b.append(static_cast<char>(sample(x, y, c)));
    return b;
}

}  // namespace penumbrix::test

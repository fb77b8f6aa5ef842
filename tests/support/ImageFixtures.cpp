// SPDX-License-Identifier: MIT
#include "support/ImageFixtures.h"

#include <QtEndian>

#include <turbojpeg.h>

namespace penumbrix::test {

namespace {

// Little-endian unless the be calls are used; each byte is masked from the value, so only its low
// bytes count.
class Bytes {
  public:
    Bytes& u8(int v) {
        m_data.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    // Split into two u16 halves, low half first: 0x12345678 is written as 78 56 34 12.
    Bytes& u32(qint64 v) {
        return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16));
    }
    Bytes& be16(int v) { return u8(v >> 8).u8(v); }
    Bytes& be32(quint32 v) { return be16(static_cast<int>(v >> 16)).be16(static_cast<int>(v)); }
    Bytes& raw(const QByteArray& b) {
        m_data.append(b);
        return *this;
    }
    // Returns the buffer itself, so the WMF checksum can read back the bytes already written.
    QByteArray& data() { return m_data; }
    qsizetype size() const { return m_data.size(); }

  private:
    QByteArray m_data;
};

// Bitwise reflected CRC-32, as PNG chunks need; 0u - (crc & 1) is all ones only when the low bit
// is set, so the polynomial is XORed in only then.
quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Red in the low byte, then green, then blue: pure blue becomes 0x00FF0000.
quint32 colorRef(QRgb c) { return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16); }

}  // namespace

QByteArray quarterWmf(QSize size) {
    // 1440 twips an inch over 96 pixels gives 15 a pixel; 64 pixels become 960 twips.
    const int w = size.width() * 15, h = size.height() * 15;  // twips
    Bytes b;
    // Placeable header; the checksum is the XOR of its first ten words.
    b.u32(0x9AC6CDD7).u16(0).u16(0).u16(0).u16(w).u16(h).u16(1440).u32(0);
    quint16 sum = 0;
    // The ten words are the first 20 bytes written so far, read back little-endian.
    for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<quint16>(b.data().constData() + i);
    b.u16(sum);
    Bytes r;  // records
    // Record sizes count 16-bit words: the 32-bit size (two words), the function word and the
    // parameters, so 3 plus the parameter count.
    const auto record = [&r](int function, std::initializer_list<int> words) {
        r.u32(3 + static_cast<qint64>(words.size())).u16(function);
        for (int word : words) r.u16(word);
    };
    record(0x020B, {0, 0});  // SETWINDOWORG y, x
    record(0x020C, {h, w});  // SETWINDOWEXT y, x
    const quint32 red = colorRef(qRgb(255, 0, 0)), blue = colorRef(qRgb(0, 0, 255));
    record(0x02FC, {0, int(red & 0xFFFF), int(red >> 16), 0});    // brush 0
    record(0x02FA, {5, 0, 0, 0, 0});                              // null pen 1
    record(0x02FC, {0, int(blue & 0xFFFF), int(blue >> 16), 0});  // brush 2
    // Objects are numbered in creation order, so 0, 1 and 2 select the red brush, the null pen and
    // the blue brush.
    record(0x012D, {0});
    record(0x012D, {1});
    // With w = h = 960 the first rectangle spans 0 to 480 each way and the second 480 to 960.
    record(0x041B, {h / 2, w / 2, 0, 0});  // RECTANGLE bottom, right, top, left
    record(0x012D, {2});
    record(0x041B, {h, w, h / 2, w / 2});
    // A record with function 0 and no parameters ends the list.
    record(0x0000, {});
    // Total length in words: the 18-byte header written next plus the records, whose sizes are all
    // even.
    const qint64 words = (18 + r.size()) / 2;
    // The object count is 3 (two brushes and the pen), and 8 is the largest record in words, the
    // pen's 3 + 5.
    b.u16(1).u16(9).u16(0x0300).u32(words).u16(3).u32(8).u16(0);
    b.raw(r.data());
    return b.data();
}

QByteArray quarterEmf(QSize size) {
    const int w = size.width(), h = size.height();
    Bytes r;
    // Each brush record is 24 bytes: type, size, handle, a zero style, the colour and a zero
    // hatch.
    const auto brush = [&r](int handle, QRgb c) {
        r.u32(39).u32(24).u32(handle).u32(0).u32(colorRef(c)).u32(0);
    };
    const auto select = [&r](quint32 handle) { r.u32(37).u32(12).u32(handle); };
    const auto rect = [&r](int l, int t, int rr, int bb) {
        r.u32(43).u32(24).u32(l).u32(t).u32(rr).u32(bb);
    };
    brush(1, qRgb(255, 0, 0));
    brush(2, qRgb(0, 0, 255));
    select(0x80000008);  // stock NULL_PEN
    select(1);
    rect(0, 0, w / 2, h / 2);
    select(2);
    rect(w / 2, h / 2, w, h);
    r.u32(14).u32(20).u32(0).u32(16).u32(20);  // EOF
    // Two brushes, three selections, two rectangles and the end record make 8.
    const int records = 8;

    Bytes b;
    // The header record is 88 bytes, which is why the file size below adds 88 to the records.
    b.u32(1).u32(88);
    b.u32(0).u32(0).u32(w - 1).u32(h - 1);                  // bounds, device pixels
    // Hundredths of a millimetre: 2540 an inch over 96 pixels, so 96 pixels give 2540.
    b.u32(0).u32(0).u32(w * 2540 / 96).u32(h * 2540 / 96);  // frame, 0.01 mm
    b.u32(0x464D4520).u32(0x10000).u32(88 + r.size()).u32(records);
    b.u16(3).u16(0).u32(0).u32(0).u32(0);
    // 1920 pixels over 508 mm (20 inches) and 1440 over 381 mm (15 inches) are both 96 dpi.
    b.u32(1920).u32(1440).u32(508).u32(381);  // a 96 dpi reference device
    b.raw(r.data());
    return b.data();
}

QByteArray flatGif(QSize size, const QList<QRgb>& frameColours, QRgb marker) {
    Bytes b;
    b.raw("GIF89a").u16(size.width()).u16(size.height());
    // Global table, 8-bit colour resolution and size bits 1, giving 2^(1+1) = 4 entries.
    b.u8(0xF1).u8(0).u8(0);  // global table of 4 entries
    QList<QRgb> table = frameColours;
    // The marker takes index 0, so frame f's colour sits at index f + 1; three frame colours fill
    // all four entries.
    table.prepend(marker);
    while (table.size() < 4) table.append(qRgb(0, 0, 0));
    for (int i = 0; i < 4; ++i) b.u8(qRed(table[i])).u8(qGreen(table[i])).u8(qBlue(table[i]));
    // The NETSCAPE2.0 application extension with a loop count of zero.
    b.raw(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
    for (qsizetype f = 0; f < frameColours.size(); ++f) {
        b.raw(QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8));  // 0.1 s, no transparency
        // Image descriptor at (0, 0) covering the screen, with no local table and no interlace.
        b.u8(0x2C).u16(0).u16(0).u16(size.width()).u16(size.height()).u8(0);
        // LZW with a clear code before every pixel keeps the code width at 3 bits.
        const int minCode = 2, clear = 4, end = 5;
        QByteArray packed;
        quint32 acc = 0;
        int bits = 0;
        // Codes packed low bit first at a fixed 3 bits, the minimum code size 2 plus one.
        const auto put = [&](int code) {
            acc |= static_cast<quint32>(code) << bits;
            bits += 3;
            while (bits >= 8) {
                packed.append(static_cast<char>(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (int i = 0; i < size.width() * size.height(); ++i) {
            put(clear);
            // Only the first pixel of frame 0 uses index 0, the marker; every other pixel uses f +
            // 1.
            put(f == 0 && i == 0 ? 0 : static_cast<int>(f) + 1);
        }
        put(end);
        if (bits > 0) packed.append(static_cast<char>(acc & 0xFF));
        b.u8(minCode);
        // Sub-blocks of at most 255 bytes, each preceded by its length, ended by a zero byte.
        for (qsizetype at = 0; at < packed.size(); at += 255) {
            const QByteArray block = packed.mid(at, 255);
            b.u8(static_cast<int>(block.size())).raw(block);
        }
        b.u8(0);
    }
    b.u8(0x3B);
    return b.data();
}

QByteArray iconFile(const QList<QImage>& images, bool cursor) {
    QList<QByteArray> bodies;
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        Bytes d;
        // The bitmap header's height is twice the image's, counting the AND mask that follows the
        // colour rows.
        d.u32(40).u32(img.width()).u32(img.height() * 2).u16(1).u16(32).u32(0).u32(0);
        d.u32(0).u32(0).u32(0).u32(0);
        // Rows go bottom-up; each QRgb written little-endian gives blue, green, red, alpha byte
        // order.
        for (int y = img.height() - 1; y >= 0; --y)
            for (int x = 0; x < img.width(); ++x) d.u32(img.pixel(x, y));
        // AND mask rows are padded to whole 32-bit words: width 40 needs 2 words, 8 bytes a row;
        // the mask is left all zero.
        const int maskRow = ((img.width() + 31) / 32) * 4;
        d.raw(QByteArray(maskRow * img.height(), '\0'));
        bodies.append(d.data());
    }
    Bytes b;
    b.u16(0).u16(cursor ? 2 : 1).u16(static_cast<int>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image.
    qint64 offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QSize s = images[i].size();
        // A side of 256 or more is written as 0.
        b.u8(s.width() >= 256 ? 0 : s.width()).u8(s.height() >= 256 ? 0 : s.height());
        b.u8(0).u8(0);
        // Cursors store a hotspot of (1, 2) in the two words where icons store planes and bit
        // count.
        if (cursor)
            b.u16(1).u16(2);  // hotspot
        else
            b.u16(1).u16(32);
        b.u32(bodies[i].size()).u32(offset);
        offset += bodies[i].size();
    }
    for (const QByteArray& body : bodies) b.raw(body);
    return b.data();
}

QByteArray jpegWithOrientation(const QImage& image, int orientation) {
    // Baseline 4:2:0 at quality 95, as the program's own encoder would write it.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok =
        tj && tjCompress2(tj, rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
                          rgb.height(), TJPF_RGB, &out, &size, TJSAMP_420, 95, 0) == 0;
    QByteArray jpeg =
        ok ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    tjFree(out);
    if (tj) tjDestroy(tj);
    if (orientation == 0) return jpeg;
    Bytes exif;  // big-endian TIFF, one IFD entry
    // Big-endian TIFF header: MM, 42, and the first IFD at offset 8, right after it.
    exif.raw(QByteArray("Exif\0\0", 6)).raw("MM").be16(42).be32(8);
    // One entry: the Orientation tag 0x0112, type 3, count 1, the value in the first two of four
    // value bytes, then no next IFD.
    exif.be16(1).be16(0x0112).be16(3).be32(1).be16(orientation).be16(0).be32(0);
    Bytes app1;
    // The segment length counts its own two bytes and the EXIF body, but not the marker.
    app1.u8(0xFF).u8(0xE1).be16(static_cast<int>(exif.size() + 2)).raw(exif.data());
    // APP1 goes right after the two SOI bytes.
    return jpeg.left(2) + app1.data() + jpeg.mid(2);
}

QByteArray jpegHeaderOnly(QSize size) {
    Bytes b;
    // Length 17 is 2 length bytes, 6 for precision, height, width and component count, and 3 bytes
    // for each of 3 components.
    b.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xC0).be16(17).u8(8);
    b.be16(size.height()).be16(size.width()).u8(3);
    // Component 1 at 2x2 sampling with table 0, components 2 and 3 at 1x1 with table 1, which is
    // 4:2:0.
    for (int c = 1; c <= 3; ++c) b.u8(c).u8(c == 1 ? 0x22 : 0x11).u8(c == 1 ? 0 : 1);
    return b.data();
}

QByteArray pngHeaderOnly(QSize size) {
    Bytes ihdr;
    // Length 13 counts the IHDR data after its type: 8 bits a channel, colour type 2, then zero
    // compression, filter and interlace bytes.
    ihdr.raw("IHDR").be32(size.width()).be32(size.height()).u8(8).u8(2).u8(0).u8(0).u8(0);
    // The CRC covers the chunk type and data, never the length.
    const quint32 crc = crc32Of(ihdr.data());
    Bytes b;
    b.raw(QByteArray("\x89PNG\r\n\x1A\n", 8)).be32(13).raw(ihdr.data()).be32(crc);
    // The start of an image data chunk, so that a reader gets as far as the pixels.
    Bytes idat;
    idat.raw("IDAT").raw(QByteArray("\x78\x9C\x00\x00\x00\xFF\xFF", 7));
    // The length 7 matches the seven data bytes after the type.
    b.be32(7).raw(idat.data()).be32(crc32Of(idat.data()));
    return b.data();
}

}  // namespace penumbrix::test

// SPDX-License-Identifier: MIT
#include "support/JpegFixtures.h"

#include "support/ByteWriter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace penumbrix::test {

namespace {

// Compresses `rows` (components bytes a pixel) with libjpeg; `setUp` chooses the colour space.
QByteArray compress(int w, int h, int components, J_COLOR_SPACE in,
                    const std::vector<unsigned char>& pixels,
                    const std::function<void(jpeg_compress_struct&)>& setUp) {
    // jpeg_std_error's handler ends the process on a libjpeg error instead of returning here.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates out and grows it while writing; it is released with free once copied.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    cinfo.in_color_space = in;
    // jpeg_set_defaults needs in_color_space set first and resets quality, sampling and colour
    // space, so setUp must run after it.
    jpeg_set_defaults(&cinfo);
    setUp(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // One row at a time; row y starts at y * w * components bytes, so pixels must hold h such rows
    // with no padding.
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<unsigned char*>(pixels.data()) +
                    static_cast<size_t>(cinfo.next_scanline) * w * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray jpeg(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
    std::free(out);
    return jpeg;
}

}  // namespace

QByteArray rgbJpeg(const QImage& image, int quality, bool progressive, QSize lumaSampling) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.insert(pixels.end(), rgb.constScanLine(y), rgb.constScanLine(y) + 3 * rgb.width());
    return compress(rgb.width(), rgb.height(), 3, JCS_RGB, pixels, [&](jpeg_compress_struct& c) {
        jpeg_set_quality(&c, quality, TRUE);
        // Every component starts at 1x1 and luma then takes lumaSampling: (2, 2) gives 4:2:0, (1,
        // 1) no subsampling.
        for (int i = 0; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
        c.comp_info[0].h_samp_factor = lumaSampling.width();
        c.comp_info[0].v_samp_factor = lumaSampling.height();
        // The progression script is built after the sampling setup, for the components as they
        // then stand.
        if (progressive) jpeg_simple_progression(&c);
    });
}

QByteArray cmykJpeg(QSize size, const std::function<std::array<int, 4>(int x, int y)>& ink,
                    FourComponents kind) {
    // Both Adobe kinds store inverted ink, so each value v is written as 255 - v: ink 0 becomes
    // 255.
    const bool inverted = kind != FourComponents::PlainCmyk;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            for (int v : ink(x, y))
                pixels.push_back(static_cast<unsigned char>(inverted ? 255 - v : v));
    return compress(size.width(), size.height(), 4, JCS_CMYK, pixels, [&](jpeg_compress_struct& c) {
        jpeg_set_quality(&c, 100, TRUE);
        // AdobeYcck has libjpeg convert the inverted CMYK to YCCK while writing; the other kinds
        // are stored as CMYK.
        jpeg_set_colorspace(&c, kind == FourComponents::AdobeYcck ? JCS_YCCK : JCS_CMYK);
        for (int i = 0; i < c.num_components; ++i)
            c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
        // Only the inverted kinds get an Adobe marker, so PlainCmyk has none.
        c.write_Adobe_marker = inverted ? TRUE : FALSE;
    });
}

QByteArray withSegment(const QByteArray& jpeg, int marker, const QByteArray& body) {
    ByteWriter segment;
    // The length counts the body plus its own two bytes; the segment goes right after SOI.
    segment.u8(0xFF).u8(marker).be16(static_cast<int>(body.size() + 2)).raw(body);
    return jpeg.left(2) + segment.data() + jpeg.mid(2);
}

QByteArray exifTiff(int orientation, int type, bool intel) {
    ByteWriter t;
    // intel chooses II with little-endian values, otherwise MM with big-endian ones.
    const auto u16 = [&](int v) -> ByteWriter& { return intel ? t.le16(v) : t.be16(v); };
    const auto u32 = [&](quint32 v) -> ByteWriter& { return intel ? t.le32(v) : t.be32(v); };
    t.raw(intel ? "II" : "MM");
    u16(42);
    // The only IFD starts at offset 8, right after the header.
    u32(8);
    u16(1);  // one entry
    u16(0x0112);
    u16(type);
    u32(1);
    // Type 4 stores the orientation as 32 bits; any other type as 16 bits padded to four value
    // bytes, whatever the type says.
    if (type == 4) {
        u32(static_cast<quint32>(orientation));
    } else {
        u16(orientation);
        u16(0);
    }
    u32(0);  // no next IFD
    return t.data();
}

QByteArray exifSegmentBody(const QByteArray& tiff) { return QByteArray("Exif\0\0", 6) + tiff; }

QByteArray iccSegmentBody(int sequence, int count, const QByteArray& data) {
    // The identifier with its terminating zero, then one-byte chunk sequence number and chunk
    // count, then the profile bytes.
    return QByteArray("ICC_PROFILE\0", 12) + char(sequence) + char(count) + data;
}

QByteArray withStrayBytesBefore(const QByteArray& jpeg, int marker, int count) {
    const QByteArray code{"\xFF", 1};
    const QByteArray needle = code + char(marker);
    // For 0xD9 the last occurrence is used; for others the first from offset 2, which skips the
    // SOI; an absent marker leaves jpeg unchanged.
    const qsizetype at = marker == 0xD9 ? jpeg.lastIndexOf(needle) : jpeg.indexOf(needle, 2);
    if (at < 0) return jpeg;
    // count bytes of 0x2A go just before the marker's 0xFF.
    return jpeg.left(at) + QByteArray(count, '\x2A') + jpeg.mid(at);
}

}  // namespace penumbrix::test

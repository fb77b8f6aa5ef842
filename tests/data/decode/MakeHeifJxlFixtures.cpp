// SPDX-License-Identifier: MIT
// Writes the HEIF, AVIF and JPEG XL fixtures of this folder with Debian's libheif (x265, aom)
// and libjxl encoders, all lossless, so the tests can expect every pixel exactly. Not part of
// the build; run by hand after changing it, from the top of the tree:
//   g++ -std=c++20 -O1 tests/data/decode/MakeHeifJxlFixtures.cpp -o /tmp/make-fixtures
//       $(pkg-config --cflags --libs libheif libjxl zlib)
//   /tmp/make-fixtures tests/data/decode
// libheif's AV1 encoder cannot code deeper RGB losslessly, so the deeper AVIF files are written
// by avifenc (libavif-bin) from 16-bit PNG files this program writes first.
// wide-gamut.icc is a profile Qt wrote (QColorSpace, Adobe RGB primaries, gamma 2.2).
// Every file holds the same upright picture, kWidth x kHeight, described by sample() (the
// tests have their own copy); a turned file stores it turned the other way, so only a decoder
// that applies the container's turn exactly once shows it upright.
#include <libheif/heif.h>

#include <jxl/encode.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 12, kHeight = 8;

// Channel c (0 to 2 colour, 3 alpha) of the upright pixel (x, y) at `bits` bits.
int sample(int x, int y, int c, int bits) {
    const int max = (1 << bits) - 1;
    switch (c) {
        case 0:
            return (x * 5237 + y * 911 + 3) % (max + 1);
        case 1:
            return (y * 7919 + x * 331 + max / 3) % (max + 1);
        case 2:
            return (x * y * 2741 + 17) % (max + 1);
        default:
            return max - (x * 13 + y * 17) * max / 400;  // never below 0.4: nothing invisible
    }
}

// The upright position of stored pixel (x, y) of a w x h picture for an EXIF orientation.
void upright(int o, int w, int h, int x, int y, int& ux, int& uy) {
    switch (o) {
        case 2:
            ux = w - 1 - x, uy = y;
            return;
        case 3:
            ux = w - 1 - x, uy = h - 1 - y;
            return;
        case 4:
            ux = x, uy = h - 1 - y;
            return;
        case 5:
            ux = y, uy = x;
            return;
        case 6:
            ux = h - 1 - y, uy = x;
            return;
        case 7:
            ux = h - 1 - y, uy = w - 1 - x;
            return;
        case 8:
            ux = y, uy = w - 1 - x;
            return;
        default:
            ux = x, uy = y;
            return;
    }
}

struct Picture {
    int w, h, bits, channels;
    std::vector<int> v;  // w * h * channels
};

// The picture stored so that orientation `o` shows it upright.
Picture stored(int o, int bits, bool alpha) {
    Picture p{o >= 5 ? kHeight : kWidth, o >= 5 ? kWidth : kHeight, bits, alpha ? 4 : 3, {}};
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            int ux = 0, uy = 0;
            upright(o, p.w, p.h, x, y, ux, uy);
            for (int c = 0; c < p.channels; ++c) p.v.push_back(sample(ux, uy, c, bits));
        }
    return p;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A big-endian TIFF structure whose first IFD holds only an orientation.
std::vector<uint8_t> exifTiff(int orientation) {
    return {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
            0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, uint8_t(orientation),
            0,    0,    0, 0,  0, 0};
}

void check(const heif_error& e, const char* what) {
    if (e.code != heif_error_Ok) {
        std::fprintf(stderr, "%s: %s\n", what, e.message);
        std::exit(1);
    }
}

struct HeifFile {
    heif_compression_format format = heif_compression_HEVC;
    int orientation = 1, bits = 8;
    bool alpha = false;
    std::vector<uint8_t> icc, exif;
};

void writeHeif(const std::string& path, const HeifFile& f) {
    const Picture p = stored(f.orientation, f.bits, f.alpha);
    heif_image* image = nullptr;
    check(heif_image_create(p.w, p.h, heif_colorspace_RGB, heif_chroma_444, &image), "create");
    const heif_channel planes[] = {heif_channel_R, heif_channel_G, heif_channel_B,
                                   heif_channel_Alpha};
    for (int c = 0; c < p.channels; ++c) {
        check(heif_image_add_plane(image, planes[c], p.w, p.h, p.bits), "plane");
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(image, planes[c], &stride);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const int v = p.v[size_t((y * p.w + x) * p.channels + c)];
                if (p.bits == 8)
                    plane[y * stride + x] = uint8_t(v);
                else
                    reinterpret_cast<uint16_t*>(plane + y * stride)[x] = uint16_t(v);
            }
    }
    // Coded as RGB itself (identity matrix), so lossless means the same samples.
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    nclx->matrix_coefficients = heif_matrix_coefficients_RGB_GBR;
    nclx->full_range_flag = 1;
    check(heif_image_set_nclx_color_profile(image, nclx), "nclx");
    heif_nclx_color_profile_free(nclx);
    if (!f.icc.empty())
        check(heif_image_set_raw_color_profile(image, "prof", f.icc.data(), f.icc.size()), "icc");

    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    check(heif_context_get_encoder_for_format(context, f.format, &encoder), "encoder");
    check(heif_encoder_set_lossless(encoder, 1), "lossless");
    check(heif_encoder_set_parameter_string(encoder, "chroma", "444"), "chroma");
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->save_two_colr_boxes_when_ICC_and_nclx_available = 1;
    options->image_orientation = heif_orientation(f.orientation);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(context, image, encoder, options, &handle), "encode");
    if (!f.exif.empty())
        check(heif_context_add_exif_metadata(context, handle, f.exif.data(), int(f.exif.size())),
              "exif");
    check(heif_context_write_to_file(context, path.c_str()), "write");
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_image_release(image);
}

// A 16-bit RGB or RGBA PNG of `p`, each `bits`-bit sample widened by repeating its bits, which
// avifenc narrows back to the same value.
void writeDeepPng(const std::string& path, const Picture& p) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < p.h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < p.w; ++x)
            for (int c = 0; c < p.channels; ++c) {
                const unsigned v = unsigned(p.v[size_t((y * p.w + x) * p.channels + c)]);
                const unsigned wide = (v << (16 - p.bits)) | (v >> (2 * p.bits - 16));
                raw.push_back(uint8_t(wide >> 8));
                raw.push_back(uint8_t(wide));
            }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), uLong(raw.size()));
    packed.resize(packedSize);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto be32 = [&out](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    };
    const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        be32(uint32_t(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        be32(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    std::vector<uint8_t> header;
    for (uint32_t v : {uint32_t(p.w), uint32_t(p.h)})
        for (int s = 24; s >= 0; s -= 8) header.push_back(uint8_t(v >> s));
    header.insert(header.end(), {16, uint8_t(p.channels == 4 ? 6 : 2), 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    writeFile(path, out);
}

// Through avifenc, lossless: `turn` is its irot (quarter turns anticlockwise).
void writeDeepAvif(const std::string& path, int orientation, int turn, int bits, bool alpha,
                   const std::string& icc) {
    writeDeepPng("/tmp/deep-fixture.png", stored(orientation, bits, alpha));
    std::string command = "avifenc -l -y 444 -d " + std::to_string(bits);
    if (turn) command += " --irot " + std::to_string(turn);
    if (!icc.empty()) command += " --icc " + icc;
    command += " /tmp/deep-fixture.png " + path + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::exit(1);
}

struct JxlFile {
    int orientation = 1, bits = 8;
    bool alpha = false, container = false;
    // A larger canvas of which the frame covers only the picture's corner.
    int canvasWidth = 0, canvasHeight = 0;
    std::vector<uint8_t> icc, exif;
};

void writeJxl(const std::string& path, const JxlFile& f) {
    const Picture s = stored(f.orientation, f.bits, f.alpha);
    JxlEncoder* enc = JxlEncoderCreate(nullptr);
    const auto ok = [](JxlEncoderStatus st, const char* what) {
        if (st != JXL_ENC_SUCCESS) {
            std::fprintf(stderr, "%s failed\n", what);
            std::exit(1);
        }
    };
    if (f.container || !f.exif.empty()) ok(JxlEncoderUseContainer(enc, JXL_TRUE), "container");
    if (!f.exif.empty()) ok(JxlEncoderUseBoxes(enc), "boxes");
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(f.canvasWidth ? f.canvasWidth : s.w);
    info.ysize = uint32_t(f.canvasHeight ? f.canvasHeight : s.h);
    info.bits_per_sample = uint32_t(f.bits);
    info.uses_original_profile = JXL_TRUE;
    info.orientation = JxlOrientation(f.orientation);
    info.num_color_channels = 3;
    if (f.alpha) {
        info.alpha_bits = uint32_t(f.bits);
        info.num_extra_channels = 1;
    }
    ok(JxlEncoderSetBasicInfo(enc, &info), "basic info");
    if (f.icc.empty()) {
        JxlColorEncoding srgb;
        JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
        ok(JxlEncoderSetColorEncoding(enc, &srgb), "colour");
    } else {
        ok(JxlEncoderSetICCProfile(enc, f.icc.data(), f.icc.size()), "icc");
    }
    if (!f.exif.empty()) {
        std::vector<uint8_t> box{0, 0, 0, 0};
        box.insert(box.end(), f.exif.begin(), f.exif.end());
        ok(JxlEncoderAddBox(enc, "Exif", box.data(), box.size(), JXL_FALSE), "exif box");
        JxlEncoderCloseBoxes(enc);
    }
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc, nullptr);
    ok(JxlEncoderSetFrameLossless(settings, JXL_TRUE), "lossless");
    if (f.canvasWidth) {
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        header.layer_info.have_crop = JXL_TRUE;
        header.layer_info.xsize = uint32_t(s.w);
        header.layer_info.ysize = uint32_t(s.h);
        ok(JxlEncoderSetFrameHeader(settings, &header), "frame header");
    }
    ok(JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_KEEP_INVISIBLE, 1),
       "invisible");
    // Samples as floats in 0..1, which libjxl rounds back to exactly the `bits`-bit values.
    const float max = float((1 << f.bits) - 1);
    std::vector<float> px;
    for (int v : s.v) px.push_back(float(v) / max);
    const JxlPixelFormat format{uint32_t(s.channels), JXL_TYPE_FLOAT, JXL_NATIVE_ENDIAN, 0};
    ok(JxlEncoderAddImageFrame(settings, &format, px.data(), px.size() * sizeof(float)), "frame");
    JxlEncoderCloseInput(enc);
    std::vector<uint8_t> out(4096);
    uint8_t* next = out.data();
    size_t avail = out.size();
    for (;;) {
        const JxlEncoderStatus st = JxlEncoderProcessOutput(enc, &next, &avail);
        if (st == JXL_ENC_SUCCESS) break;
        if (st != JXL_ENC_NEED_MORE_OUTPUT) ok(st, "encode");
        const size_t used = size_t(next - out.data());
        out.resize(out.size() * 2);
        next = out.data() + used;
        avail = out.size() - used;
    }
    out.resize(size_t(next - out.data()));
    writeFile(path, out);
    JxlEncoderDestroy(enc);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = std::string(argv[1]) + "/";
    const std::vector<uint8_t> icc = readFile(dir + "wide-gamut.icc");
    const auto avif = heif_compression_AV1;
    for (int o : {1, 2, 3, 5, 6, 7, 8})
        writeHeif(dir + "heic-8-o" + std::to_string(o) + ".heic", {.orientation = o});
    writeHeif(dir + "heic-8-alpha-icc.heic", {.alpha = true, .icc = icc});
    writeHeif(dir + "heic-10-alpha-o6.heic", {.orientation = 6, .bits = 10, .alpha = true});
    writeHeif(dir + "heic-12.heic", {.bits = 12});
    // An EXIF orientation that a container without irot must not be turned by.
    writeHeif(dir + "heic-8-exif6.heic", {.exif = exifTiff(6)});
    writeHeif(dir + "avif-8-alpha-o8.avif", {.format = avif, .orientation = 8, .alpha = true});
    writeDeepAvif(dir + "avif-10-icc-o3.avif", 3, 2, 10, false, dir + "wide-gamut.icc");
    writeDeepAvif(dir + "avif-12-alpha.avif", 1, 0, 12, true, {});
    writeJxl(dir + "jxl-8.jxl", {});
    for (int o : {3, 6, 8})
        writeJxl(dir + "jxl-8-o" + std::to_string(o) + ".jxl",
                 {.orientation = o, .container = true});
    writeJxl(dir + "jxl-16-alpha-o5.jxl", {.orientation = 5, .bits = 16, .alpha = true});
    writeJxl(dir + "jxl-10-icc.jxl", {.bits = 10, .icc = icc});
    writeJxl(dir + "jxl-8-alpha-exif6.jxl", {.alpha = true, .exif = exifTiff(6)});
    // 13000 x 12000, beyond the canvas limit, in a few hundred bytes.
    writeJxl(dir + "jxl-oversize.jxl", {.canvasWidth = 13000, .canvasHeight = 12000});
    return 0;
}

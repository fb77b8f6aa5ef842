// SPDX-License-Identifier: MIT
// libFuzzer harness for the metafile helper's parsing: built once per kind (wmf_fuzzer,
// emf_fuzzer), it feeds each input to what penumbrix-metafile would run on it.
#include "metafile/MetafileRenderer.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {
// Smaller than the helper's canvas limit, so that each run stays quick; the bound is what is
// under test, not its size.
constexpr qint64 kMaxPixels = 4'000'000;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text in a metafile needs fonts, and fonts need a GUI application; no screen is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace penumbrix::metafile;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#ifdef PENUMBRIX_FUZZ_WMF
    (void)wmfToImage(bytes, 0, kMaxPixels);
#else
    const SvgPicture picture = emfToSvg(bytes);
    if (!picture.svg.isEmpty()) {
        const QSize canvas = clampToCanvas(picture.size, 0, kMaxPixels);
        if (!canvas.isEmpty()) (void)rasteriseOnWhite(picture.svg, canvas);
    }
#endif
    return 0;
}

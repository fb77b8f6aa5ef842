// SPDX-License-Identifier: MIT
#include "metadata/ExifRewrite.h"

#include "metadata/ExifLibraryModule.h"
#include "metadata/ExifPatch.h"
#include "metadata/TiffBytes.h"
#include "platform/ProgramFolders.h"

#include <QFile>

#include <dlfcn.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace penumbrix {

namespace {

// The module's entry point, the module opened by the first call (and never closed: any thread
// may be in it until the process ends); null when it cannot be opened.
PenumbrixRewriteExif libraryRewrite() {
    static const PenumbrixRewriteExif entry = []() -> PenumbrixRewriteExif {
        const QString path = programFoldersFor(runningExecutableFolder()).helpers +
                             QLatin1String("/" PENUMBRIX_EXIF_MODULE);
        void* const module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) return nullptr;
        return reinterpret_cast<PenumbrixRewriteExif>(::dlsym(module, kPenumbrixRewriteExifEntry));
    }();
    return entry;
}

// An empty IFD0 with nothing after it, as some editors write: the library finds no tag in it
// and leaves it out, so loading the library for it would change nothing.
bool holdsNoTags(QByteArrayView tiff) {
    const TiffBytes t(tiff);
    if (!t.valid()) return false;
    const uint32_t ifd0 = t.firstDirectory();
    if (ifd0 < 8 || uint64_t(ifd0) + 2 + 4 > t.size()) return false;
    return t.u16(ifd0) == 0 && t.u32(ifd0 + 2) == 0;
}

}  // namespace

RewrittenExif rewriteExifForOutput(QByteArrayView tiff, QSize outputSize) {
    // Most camera blocks need only a few values changed where they lie; reading them whole
    // into the library costs more than decoding and encoding a small picture.
    if (std::optional<QByteArray> patched = patchExifForOutput(tiff, outputSize))
        return {std::move(*patched), ExifFate::Kept};
    if (holdsNoTags(tiff)) return {{}, ExifFate::Unreadable};
    return rewriteExifThroughLibrary(tiff, outputSize);
}

RewrittenExif rewriteExifThroughLibrary(QByteArrayView tiff, QSize outputSize) {
    if (tiff.isEmpty()) return {};
    if (tiff.size() > std::numeric_limits<uint32_t>::max() || outputSize.isEmpty())
        return {{}, ExifFate::Unreadable};
    RewrittenExif out{{}, ExifFate::Unreadable};
    try {
        // Without the module no block can be read: left out like one the library refuses.
        if (const PenumbrixRewriteExif rewrite = libraryRewrite())
            rewrite(tiff.data(), tiff.size(), outputSize.width(), outputSize.height(), &out);
    } catch (...) {
        // Running out of memory on the way to the module: the block is left out all the same.
    }
    return out;
}

}  // namespace penumbrix

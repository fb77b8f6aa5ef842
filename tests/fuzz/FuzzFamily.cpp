// SPDX-License-Identifier: MIT
#include "FuzzFamily.h"

#include "core/AppError.h"
#include "decode/DecodeSetup.h"
#include "decode/InputFamilies.h"
#include "decode/InputFile.h"
#include "metadata/PictureMeta.h"
#include "render/Canvas.h"

#include <cstdlib>
#include <cstring>

namespace penumbrix {

int fuzzFamily(const char* name, const std::uint8_t* data, std::size_t size) {
    installDecodeSetup();
    static Canvas canvas;
    for (const InputFamily& family : inputFamilies()) {
        if (std::strcmp(family.name, name) != 0) continue;
        // Flattened onto white and with transparency kept: each writes its own way.
        for (const bool keepAlpha : {false, true}) {
            InputFile in(QByteArrayView(data, static_cast<qsizetype>(size)));
            PictureMeta meta;
            canvas.setKeepsAlpha(keepAlpha);
            try {
                family.decode(family, in, 14, canvas, meta);
            } catch (const AppError&) {
            }
        }
        return 0;
    }
    std::abort();  // no such family
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "batch/BatchLabels.h"

#include "encode/OutputFormat.h"

namespace penumbrix {

namespace {
// Formats are matched by the address of their object, not by name.
constexpr struct {
    const OutputFormat* format;
    int label;
} kWriteLabels[] = {{&kBmpOutput, label::WriteBmp},
                    {&kJpegOutput, label::WriteJpeg},
                    {&kPngOutput, label::WritePng},
                    {&kWebpOutput, label::WriteWebp}};
}  // namespace

// Only these four format objects match. Any other format gets the JPEG label.
int writeFailureLabel(const OutputFormat& format) {
    for (const auto& entry : kWriteLabels)
        if (entry.format == &format) return entry.label;
    return label::WriteJpeg;
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace penumbrix {

// What became of a picture's EXIF block on its way into an output file.
enum class ExifFate {
    None,        // the picture had none
    Kept,        // rewritten for the output
    Unreadable,  // damaged beyond what the EXIF reader accepts: left out
    TooLarge,    // still over kMaxExifBytes once rewritten: left out, never split
};

// The most a TIFF structure may hold to fit one JPEG APP1 segment after its "Exif\0\0".
inline constexpr qsizetype kMaxExifBytes = 65535 - 2 - 6;

struct RewrittenExif {
    QByteArray tiff;  // the block to write; empty unless `fate` is Kept
    ExifFate fate = ExifFate::None;
};

// Makes the EXIF block `tiff` (a TIFF structure, "II*\0" or "MM\0*" first) fit an output
// picture of `outputSize` whose pixels are already upright: Orientation becomes 1, the pixel
// dimensions (PixelXDimension and PixelYDimension always, ImageWidth and ImageLength where
// present) become the output's size, and the thumbnail directory (IFD1) goes; every other tag
// stays. The block is outside data: whatever it holds, this never throws, never prints, and
// answers Unreadable for a block the reader refuses. As the EXIF library does for any JPEG,
// IFD0 tags that describe uncompressed strips are not carried, and embedded previews and very
// large single tags are left out when the block would not fit otherwise. Safe to call from
// several threads at once.
RewrittenExif rewriteExifForOutput(QByteArrayView tiff, QSize outputSize);

// The same, always through the EXIF library, which reads the whole block and lays it out
// afresh. rewriteExifForOutput gives the same tags and fate, only quicker for common blocks.
// The library lives in a module beside the metafile helper (ProgramFolders::helpers), loaded by
// the first call that needs it; when it cannot be loaded, every block is Unreadable.
RewrittenExif rewriteExifThroughLibrary(QByteArrayView tiff, QSize outputSize);

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace penumbrix {

// The quick way for the EXIF blocks cameras and phones write: the block `tiff` updated where
// it lies for an upright output of `outputSize` (Orientation SHORT 1; PixelXDimension,
// PixelYDimension and, where present, ImageWidth and ImageLength LONG and the output's size)
// and cut before the thumbnail directory (IFD1) when that directory and its data come after
// everything else. Missing pixel dimensions (and the Exif directory that holds them) are added
// in copies of their directories appended to the block. The tags that come out are those the
// EXIF library's rewrite gives; only the layout stays the block's own. Answers nothing for any
// block it is not sure of (anything out of bounds, shared or unusual, a tag the library would
// drop, a block near the size of one JPEG segment): the caller then takes the library's way.
// Never throws; safe from several threads.
std::optional<QByteArray> patchExifForOutput(QByteArrayView tiff, QSize outputSize);

}  // namespace penumbrix

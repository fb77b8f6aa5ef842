// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <map>
#include <string>
#include <vector>

// Metadata blocks as cameras, phones and editors leave them in pictures.
namespace penumbrix::test {

// A valid ICC v2 matrix/TRC profile: Adobe RGB (1998) primaries, gamma 563/256. `curvePoints`
// above 1 writes each tone curve as a table of that many points instead (a 40,000-point curve
// makes a profile that needs several JPEG segments). `deviceClass` and `colourSpace` are the
// header's four-character codes; a "GRAY" profile has one curve and no primaries.
struct IccSpec {
    const char* deviceClass = "mntr";
    const char* colourSpace = "RGB ";
    int curvePoints = 1;
};
QByteArray iccProfile(const IccSpec& spec = {});

// An EXIF block (TIFF structure) of a phone photo: camera, lens, date taken, exposure and GPS
// tags, a maker note, the given orientation and pixel dimensions, and, when asked, a JPEG
// thumbnail in IFD1 and ImageWidth/ImageLength in IFD0.
struct ExifSpec {
    int orientation = 6;
    QSize pixels{4032, 3024};
    bool thumbnail = true;
    bool imageSize = false;  // ImageWidth and ImageLength in IFD0
    bool bigEndian = false;
    bool dimensions = true;  // PixelXDimension and PixelYDimension
    bool photoTags = true;   // the Exif directory at all (exposure, lens, maker note, dimensions)
    // Extra text (ASCII) tags, by key ("Exif.Image.ImageDescription") and value.
    std::map<std::string, std::string> extra = {};
};
QByteArray cameraExif(const ExifSpec& spec = {});

// The camera tags cameraExif writes besides orientation, dimensions and thumbnail, by key, as
// the EXIF library prints their values.
std::map<std::string, std::string> cameraTags(const QByteArray& exif);
// Every tag of an EXIF block by key, its value as printed; empty for an unreadable block.
std::map<std::string, std::string> exifTags(const QByteArray& exif);

// Every entry of an EXIF block as the EXIF library reads it, "key type count value" each,
// sorted: two blocks with the same list carry the same tags whatever their layout. Values that
// are layout show as "@": directory offsets, a maker note's offsets, and its raw bytes when
// the library reads it tag by tag. Empty for an unreadable block.
std::vector<std::string> exifEntries(const QByteArray& exif);

// The offset of the directory after IFD0 (IFD1, the thumbnail's), read straight from the TIFF
// structure; 0 when there is none, -1 when the block cannot be walked.
qint64 nextIfdAfterIfd0(const QByteArray& tiff);

}  // namespace penumbrix::test

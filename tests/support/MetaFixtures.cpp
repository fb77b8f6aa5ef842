// SPDX-License-Identifier: MIT
#include "support/MetaFixtures.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <exiv2/exif.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace penumbrix::test {

namespace {

// Appends v as four bytes, most significant first; the ICC format is big-endian throughout, so
// every multi-byte field of the profile goes through this or be16.
void be32(QByteArray& b, quint32 v) {
    const char bytes[] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                          static_cast<char>(v >> 8), static_cast<char>(v)};
    b.append(bytes, 4);
}
// Appends only the low 16 bits of v, high byte first; anything above bit 15 is dropped.
void be16(QByteArray& b, quint32 v) {
    b.append(static_cast<char>(v >> 8));
    b.append(static_cast<char>(v));
}
// Copies exactly four characters, so a shorter code must carry its padding in the literal, as "XYZ
// " and "RGB " do.
void sig(QByteArray& b, const char* four) { b.append(four, 4); }
// s15Fixed16: the value times 65536, rounded, and cast through a signed type so a negative value
// keeps its two's-complement bits. For example, 0.9642 gives 63190 (0xF6D6) and 1.0 gives
// 0x00010000.
quint32 s15f16(double v) {
    return static_cast<quint32>(static_cast<qint32>(std::lround(v * 65536)));
}

// XYZType: the signature, four reserved zero bytes, then three s15Fixed16 numbers, which makes 20
// bytes.
QByteArray xyzTag(double x, double y, double z) {
    QByteArray t;
    sig(t, "XYZ ");
    be32(t, 0);
    for (double v : {x, y, z}) be32(t, s15f16(v));
    return t;
}

// curveType: the signature, reserved bytes, the entry count, and then either a single u8Fixed8
// gamma or a table of 16-bit samples.
QByteArray curveTag(int points) {
    QByteArray t;
    sig(t, "curv");
    be32(t, 0);
    be32(t, static_cast<quint32>(points));
    if (points == 1) {
        be16(t, 0x0233);  // gamma 563/256 as u8Fixed8
    } else {
        // Each sample is (i / (points - 1)) raised to 563/256, then scaled to 65535. With 3 points
        // the middle sample is about 0.218 × 65535, roughly 14270. A count of 0 writes no samples
        // and never divides.
        for (int i = 0; i < points; ++i)
            be16(t, static_cast<quint32>(
                        std::lround(std::pow(double(i) / (points - 1), 563.0 / 256) * 65535)));
    }
    return t;
}

QByteArray descTag(const char* text) {
    QByteArray t;
    sig(t, "desc");
    be32(t, 0);
    // The count includes the terminating NUL, so the append below copies the terminator too.
    const auto n = static_cast<quint32>(std::strlen(text) + 1);
    be32(t, n);
    t.append(text, n);
    be32(t, 0);  // no Unicode text
    be32(t, 0);
    be16(t, 0);  // no ScriptCode text
    t.append(char(0));
    // The fixed 67-byte ScriptCode field is written even though it is unused, so the tag's length
    // depends only on the text.
    t.append(QByteArray(67, '\0'));
    return t;
}

QByteArray textTag(const char* text) {
    QByteArray t;
    sig(t, "text");
    be32(t, 0);
    // The text goes in with its terminating NUL, after the signature and the reserved bytes.
    t.append(text, static_cast<qsizetype>(std::strlen(text) + 1));
    return t;
}

}  // namespace

QByteArray iccProfile(const IccSpec& spec) {
    // Only the first four characters are compared, so "GRAY" matches whatever follows it.
    const bool gray = std::strncmp(spec.colourSpace, "GRAY", 4) == 0;
    // These three tags are written for both kinds of profile. The white point is the same D50
    // value the header gives as its illuminant.
    QList<std::pair<const char*, QByteArray>> tags{
        {"desc", descTag("Tarnwick wide RGB test profile")},
        {"cprt", textTag("No copyright, use freely")},
        {"wtpt", xyzTag(0.9642, 1.0, 0.8249)},
    };
    if (gray) {
        tags.append({"kTRC", curveTag(spec.curvePoints)});
    } else {
        // Adobe RGB (1998) primaries adapted to D50.
        tags.append({"rXYZ", xyzTag(0.60974, 0.31111, 0.01947)});
        tags.append({"gXYZ", xyzTag(0.20528, 0.62567, 0.06087)});
        tags.append({"bXYZ", xyzTag(0.14919, 0.06322, 0.74457)});
        // One curve body serves all three TRC tags. Each is still appended to data separately, so
        // each gets its own offset.
        const QByteArray curve = curveTag(spec.curvePoints);
        tags.append({"rTRC", curve});
        tags.append({"gTRC", curve});
        tags.append({"bTRC", curve});
    }

    QByteArray table;
    QByteArray data;
    // Where the tag data begins: the 128-byte header, the 4-byte tag count, then 12 bytes per
    // table entry (signature, offset, size). For the 9 tags of an RGB profile this is 240; for the
    // 4 tags of a gray profile it is 180.
    const qsizetype dataStart = 128 + 4 + 12 * tags.size();
    for (const auto& [name, body] : tags) {
        while (data.size() % 4) data.append(char(0));
        sig(table, name);
        be32(table, static_cast<quint32>(dataStart + data.size()));
        be32(table, static_cast<quint32>(body.size()));
        data.append(body);
    }
    while (data.size() % 4) data.append(char(0));

    QByteArray p;
    // The total size can be written first because the table's length follows from the tag count
    // alone.
    be32(p, static_cast<quint32>(dataStart + data.size()));
    be32(p, 0);           // preferred CMM
    be32(p, 0x02100000);  // version 2.1
    sig(p, spec.deviceClass);
    sig(p, spec.colourSpace);
    sig(p, "XYZ ");
    for (int v : {2023, 6, 1, 12, 0, 0}) be16(p, static_cast<quint32>(v));
    sig(p, "acsp");
    p.append(QByteArray(28, '\0'));  // platform, flags, maker, model, attributes, intent
    // The header's illuminant, in s15Fixed16.
    be32(p, s15f16(0.9642));
    be32(p, s15f16(1.0));
    be32(p, s15f16(0.8249));
    p.append(QByteArray(48, '\0'));  // creator, profile ID, reserved
    // If the header were not exactly 128 bytes, every offset computed from dataStart would point
    // at the wrong bytes.
    Q_ASSERT(p.size() == 128);
    be32(p, static_cast<quint32>(tags.size()));
    p.append(table);
    p.append(data);
    return p;
}

QByteArray cameraExif(const ExifSpec& spec) {
    Exiv2::ExifData ed;
    ed["Exif.Image.Make"] = "Tarnwick";
    ed["Exif.Image.Model"] = "TW-7 Pocket";
    // The uint16_t cast makes the library store orientation as a SHORT.
    ed["Exif.Image.Orientation"] = static_cast<uint16_t>(spec.orientation);
    ed["Exif.Image.DateTime"] = "2023:06:01 12:34:56";
    if (spec.imageSize) {
        // Through uint32_t these are stored as LONG, unlike the Photo dimensions below.
        ed["Exif.Image.ImageWidth"] = static_cast<uint32_t>(spec.pixels.width());
        ed["Exif.Image.ImageLength"] = static_cast<uint32_t>(spec.pixels.height());
    }
    if (spec.photoTags) {
        ed["Exif.Photo.DateTimeOriginal"] = "2023:06:01 12:34:56";
        ed["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
        ed["Exif.Photo.FNumber"] = Exiv2::URational(18, 10);
        ed["Exif.Photo.ISOSpeedRatings"] = static_cast<uint16_t>(200);
        ed["Exif.Photo.FocalLength"] = Exiv2::URational(43, 10);
        ed["Exif.Photo.LensModel"] = "TW-7 back camera 4.3mm f/1.8";
        // Phones store the dimensions as SHORT as often as LONG.
        if (spec.dimensions) {
            // Stored as SHORT; the casts keep only the low 16 bits of any width or height above
            // 65535.
            ed["Exif.Photo.PixelXDimension"] = static_cast<uint16_t>(spec.pixels.width());
            ed["Exif.Photo.PixelYDimension"] = static_cast<uint16_t>(spec.pixels.height());
        }
        Exiv2::DataValue note(Exiv2::undefined);
        QByteArray noteBytes;
        // 600 bytes of a fixed pattern (0, 37, 74, 111, …, wrapping at 256), so every call yields
        // the same maker note.
        for (int i = 0; i < 600; ++i) noteBytes.append(static_cast<char>((i * 37) & 0xFF));
        note.read(reinterpret_cast<const Exiv2::byte*>(noteBytes.constData()),
                  static_cast<long>(noteBytes.size()));
        ed["Exif.Photo.MakerNote"] = note;
    }
    ed["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    Exiv2::URationalValue lat;
    // Three rationals for degrees, minutes and seconds. The seconds carry two decimals as
    // 2400/100.
    lat.read("48/1 51/1 2400/100");
    ed["Exif.GPSInfo.GPSLatitude"] = lat;
    ed["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    Exiv2::URationalValue lon;
    lon.read("2/1 21/1 300/100");
    ed["Exif.GPSInfo.GPSLongitude"] = lon;
    // Assigned after the built-in tags, so an extra entry with the same key replaces the value set
    // above, stored as ASCII.
    for (const auto& [key, value] : spec.extra) ed[key] = Exiv2::AsciiValue(value);
    if (spec.thumbnail) {
        // A 160 × 120 solid-colour picture, encoded as JPEG at quality 80 by Qt and handed to the
        // library as IFD1's thumbnail.
        QImage thumb(160, 120, QImage::Format_RGB888);
        thumb.fill(QColor(200, 40, 40));
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        thumb.save(&jpeg, "JPEG", 80);
        Exiv2::ExifThumb(ed).setJpegThumbnail(
            reinterpret_cast<const Exiv2::byte*>(jpeg.data().constData()),
            static_cast<long>(jpeg.data().size()));
    }
    Exiv2::Blob blob;
    // The byte order of the whole block follows spec.bigEndian; the library lays out all
    // directories and offsets itself.
    Exiv2::ExifParser::encode(blob, spec.bigEndian ? Exiv2::bigEndian : Exiv2::littleEndian, ed);
    return QByteArray(reinterpret_cast<const char*>(blob.data()),
                      static_cast<qsizetype>(blob.size()));
}

std::map<std::string, std::string> exifTags(const QByteArray& exif) {
    std::map<std::string, std::string> tags;
    try {
        Exiv2::ExifData ed;
        Exiv2::ExifParser::decode(ed, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                  static_cast<uint32_t>(exif.size()));
        // Keys are unique in the map, so when a block repeats a tag, the value read last is kept.
        for (const Exiv2::Exifdatum& d : ed) tags[d.key()] = d.value().toString();
    } catch (const std::exception&) {
        // A block that throws part-way yields an empty map, not the tags read before the failure.
        tags.clear();
    }
    return tags;
}

std::vector<std::string> exifEntries(const QByteArray& exif) {
    std::vector<std::string> entries;
    try {
        Exiv2::ExifData ed;
        Exiv2::ExifParser::decode(ed, reinterpret_cast<const Exiv2::byte*>(exif.constData()),
                                  static_cast<uint32_t>(exif.size()));
        // A maker note the library reads tag by tag is compared so; its raw bytes hold
        // offsets the library moves when it lays the block out afresh.
        const bool noteRead = ed.findKey(Exiv2::ExifKey("Exif.MakerNote.Offset")) != ed.end();
        const auto isLayout = [&](const Exiv2::Exifdatum& d) {
            const std::string key = d.key();
            if (key == "Exif.Image.ExifTag" || key == "Exif.Image.GPSTag" ||
                key == "Exif.Photo.InteroperabilityTag" || key == "Exif.MakerNote.Offset")
                return true;
            const std::string group = d.groupName();
            // Any group outside the five standard ones is taken to belong to a maker note.
            const bool inNote = group != "Image" && group != "Photo" && group != "GPSInfo" &&
                                group != "Iop" && group != "Thumbnail";
            const std::string name = d.tagName();
            const auto endsWith = [&](const char* tail) {
                const std::string t(tail);
                return name.size() >= t.size() &&
                       name.compare(name.size() - t.size(), t.size(), t) == 0;
            };
            // Within a maker note, only tags whose names end in "Offset" or "Start" are hidden.
            // Other note tags are compared by value.
            return inNote && (endsWith("Offset") || endsWith("Start"));
        };
        for (const Exiv2::Exifdatum& d : ed) {
            if (noteRead && d.key() == "Exif.Photo.MakerNote") {
                entries.push_back(d.key() + " @");  // its size is layout as well
                continue;
            }
            // The line is the key, the numeric type id, the count, and the printed value or "@".
            // An orientation of 6 stored as SHORT gives "Exif.Image.Orientation 3 1 6".
            entries.push_back(d.key() + ' ' + std::to_string(int(d.typeId())) + ' ' +
                              std::to_string(d.count()) + ' ' +
                              (isLayout(d) ? std::string("@") : d.value().toString()));
        }
    } catch (const std::exception&) {
        entries.clear();
    }
    // Sorting removes the effect of directory order, so two layouts of the same tags compare
    // equal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::map<std::string, std::string> cameraTags(const QByteArray& exif) {
    static const char* const kCamera[] = {
        "Exif.Image.Make",
        "Exif.Image.Model",
        "Exif.Image.DateTime",
        "Exif.Photo.DateTimeOriginal",
        "Exif.Photo.ExposureTime",
        "Exif.Photo.FNumber",
        "Exif.Photo.ISOSpeedRatings",
        "Exif.Photo.FocalLength",
        "Exif.Photo.LensModel",
        "Exif.Photo.MakerNote",
        "Exif.GPSInfo.GPSLatitudeRef",
        "Exif.GPSInfo.GPSLatitude",
        "Exif.GPSInfo.GPSLongitudeRef",
        "Exif.GPSInfo.GPSLongitude",
    };
    // Keys missing from the block are simply absent from the result; an unreadable block gives an
    // empty map.
    const std::map<std::string, std::string> all = exifTags(exif);
    std::map<std::string, std::string> camera;
    for (const char* key : kCamera)
        if (const auto at = all.find(key); at != all.end()) camera.insert(*at);
    return camera;
}

qint64 nextIfdAfterIfd0(const QByteArray& tiff) {
    const auto* t = reinterpret_cast<const uchar*>(tiff.constData());
    const qint64 n = tiff.size();
    // Fewer than 8 bytes cannot hold the TIFF header with its IFD0 offset.
    if (n < 8) return -1;
    // The byte order is taken from the first byte alone: 'I' means little-endian, and anything
    // else is read as big-endian.
    const bool little = t[0] == 'I';
    const auto u16 = [&](qint64 at) -> quint32 {
        return little ? qFromLittleEndian<quint16>(t + at) : qFromBigEndian<quint16>(t + at);
    };
    const auto u32 = [&](qint64 at) -> quint32 {
        return little ? qFromLittleEndian<quint32>(t + at) : qFromBigEndian<quint32>(t + at);
    };
    const qint64 ifd0 = u32(4);
    if (ifd0 + 2 > n) return -1;
    // The next-IFD pointer follows the 2-byte entry count and the 12-byte entries. With IFD0 at 8
    // holding 5 entries, it sits at 8 + 2 + 60 = 70.
    const qint64 next = ifd0 + 2 + 12 * qint64(u16(ifd0));
    // The 4-byte pointer must lie inside the block. Its value is returned as stored, so 0 means no
    // IFD follows.
    if (next + 4 > n) return -1;
    return u32(next);
}

}  // namespace penumbrix::test

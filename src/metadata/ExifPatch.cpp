// SPDX-License-Identifier: MIT
#include "metadata/ExifPatch.h"

#include "metadata/ExifRewrite.h"
#include "metadata/TiffBytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace penumbrix {

namespace {

constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
// More entries than any camera writes in one directory: something else.
constexpr uint16_t kMostEntries = 512;
// The library lays a block out afresh and may make it somewhat larger than we do; close to the
// segment limit it starts dropping tags, which only its own way does right.
constexpr qsizetype kRoomForLibraryLayout = 2048;

struct Range {
    uint32_t begin;
    uint32_t end;
};

bool overlap(Range a, Range b) { return a.begin < b.end && b.begin < a.end; }

enum class Dir { Ifd0, Exif, Gps, Interop, Ifd1 };

class Walk {
  public:
    explicit Walk(const TiffBytes& t) : t_(t), size_(t.size()) { values_.reserve(64); }

    uint16_t u16(uint32_t at) const { return t_.u16(at); }
    uint32_t u32(uint32_t at) const { return t_.u32(at); }

    // Reads one directory fully in bounds, every entry of a known type with a value in
    // bounds, tags in ascending order; `onEntry` may refuse an entry. The table's range and
    // every value stored elsewhere go to `tables`/`values` (IFD1's to its own lists).
    template <typename F>
    bool read(uint32_t offset, Dir dir, F&& onEntry) {
        if (offset < 8 || offset > size_ - 2) return false;
        const uint16_t n = u16(offset);
        if (n == 0 || n > kMostEntries) return false;
        const uint64_t tableEnd = uint64_t(offset) + 2 + 12 * uint64_t(n) + 4;
        if (tableEnd > size_) return false;
        const Range table{offset, uint32_t(tableEnd)};
        for (int i = 0; i < tableCount_; ++i)
            if (overlap(tables_[i], table)) return false;
        tables_[tableCount_++] = table;
        int previousTag = -1;
        for (uint16_t i = 0; i < n; ++i) {
            const TiffEntry e = t_.entry(offset, i);
            const uint32_t at = e.at;
            if (int(e.tag) <= previousTag) return false;
            previousTag = e.tag;
            const uint32_t unit = TiffBytes::typeSize(e.type);
            if (unit == 0 || e.count == 0) return false;
            const uint64_t bytes = uint64_t(e.count) * unit;
            if (bytes > 4) {
                const uint32_t valueAt = u32(at + 8);
                if (valueAt < 8 || valueAt + bytes > size_) return false;
                const Range value{valueAt, uint32_t(valueAt + bytes)};
                if (dir == Dir::Ifd1)
                    ifd1Begin_ = std::min(ifd1Begin_, value.begin);
                else
                    values_.push_back(value);
            }
            if (!onEntry(e)) return false;
        }
        if (dir == Dir::Ifd1) ifd1Begin_ = std::min(ifd1Begin_, table.begin);
        return true;
    }

    // Where everything but IFD1 ends, once no value shares bytes with a directory.
    bool endOfMain(uint32_t& end) const {
        end = 8;
        for (int i = 0; i < tableCount_; ++i) end = std::max(end, tables_[i].end);
        for (const Range& v : values_) {
            for (int i = 0; i < tableCount_; ++i)
                if (overlap(v, tables_[i])) return false;
            end = std::max(end, v.end);
        }
        return true;
    }

    uint32_t ifd1Begin_ = std::numeric_limits<uint32_t>::max();

  private:
    const TiffBytes& t_;
    uint32_t size_;
    std::array<Range, 5> tables_{};
    int tableCount_ = 0;
    std::vector<Range> values_;
};

void putShort(QByteArray& out, bool big, uint32_t at, uint16_t v) {
    auto* q = reinterpret_cast<uchar*>(out.data());
    q[at + (big ? 0 : 1)] = uchar(v >> 8);
    q[at + (big ? 1 : 0)] = uchar(v);
}

void putLong(QByteArray& out, bool big, uint32_t at, uint32_t v) {
    auto* q = reinterpret_cast<uchar*>(out.data());
    for (int i = 0; i < 4; ++i) q[at + (big ? 3 - i : i)] = uchar(v >> (8 * i));
}

uint16_t getShort(const QByteArray& out, bool big, uint32_t at) {
    const auto* q = reinterpret_cast<const uchar*>(out.constData());
    return big ? uint16_t(q[at] << 8 | q[at + 1]) : uint16_t(q[at + 1] << 8 | q[at]);
}

// A LONG entry to add, count 1.
struct Added {
    uint16_t tag;
    uint32_t value;
};

// Appends (word-aligned) the directory at `table` (none for 0) with `add`, in tag order, merged
// in, no directory after it, and answers where it starts. The old entries are copied as they are.
uint32_t appendDirectory(QByteArray& out, bool big, uint32_t table, const Added* add,
                         int addCount) {
    if (out.size() % 2) out.append('\0');
    const auto start = static_cast<uint32_t>(out.size());
    const uint16_t n = table == 0 ? 0 : getShort(out, big, table);
    out.resize(out.size() + 2 + 12 * (n + addCount) + 4);
    putShort(out, big, start, uint16_t(n + addCount));
    uint32_t to = start + 2;
    int next = 0;
    for (uint32_t i = 0; i <= n; ++i) {
        const uint32_t from = table + 2 + 12 * i;
        const int tag = i < n ? getShort(out, big, from) : 0x10000;
        for (; next < addCount && add[next].tag < tag; ++next, to += 12) {
            putShort(out, big, to, add[next].tag);
            putShort(out, big, to + 2, kLong);
            putLong(out, big, to + 4, 1);
            putLong(out, big, to + 8, add[next].value);
        }
        if (i < n) {
            std::memcpy(out.data() + to, out.constData() + from, 12);
            to += 12;
        }
    }
    putLong(out, big, to, 0);
    return start;
}

bool isShortOrLongOne(const TiffEntry& e) {
    return (e.type == kShort || e.type == kLong) && e.count == 1;
}

// Entries the library takes out of, or rebuilds in, a JPEG's IFD0: strip data, the thumbnail's
// own pointers, sub-images, embedded IPTC/XMP/Photoshop data, DNG private data.
bool libraryTouches(uint16_t tag) {
    switch (tag) {
        case 0x0106:
        case 0x0111:
        case 0x0116:
        case 0x0117:
        case 0x0201:
        case 0x0202:
        case 0x014A:
        case 0x02BC:
        case 0x83BB:
        case 0x8649:
        case 0xC634:
            return true;
        default:
            return false;
    }
}

bool isDirectoryPointer(uint16_t tag) {
    return tag == 0x8769 || tag == 0x8825 || tag == 0xA005 || tag == 0x014A;
}

}  // namespace

std::optional<QByteArray> patchExifForOutput(QByteArrayView tiff, QSize outputSize) {
    if (tiff.size() < 8 || tiff.size() > kMaxExifBytes || outputSize.isEmpty()) return {};
    const TiffBytes bytes(tiff);
    if (!bytes.valid()) return {};
    const uint32_t size = bytes.size();
    const bool big = bytes.bigEndian();
    Walk walk(bytes);

    uint32_t orientationAt = 0, widthAt = 0, lengthAt = 0, pixelXAt = 0, pixelYAt = 0;
    uint32_t exifPointerAt = 0, exifIfd = 0, gpsIfd = 0, interopIfd = 0, thumbAt = 0,
             thumbLength = 0;
    const auto pointer = [&](const TiffEntry& e, uint32_t& to) {
        if (e.type != kLong || e.count != 1) return false;
        to = walk.u32(e.at + 8);
        return to != 0;
    };
    const auto patchable = [&](const TiffEntry& e, uint32_t& to) {
        to = e.at;
        return isShortOrLongOne(e);
    };

    const uint32_t ifd0 = walk.u32(4);
    const bool ifd0Read = walk.read(ifd0, Dir::Ifd0, [&](const TiffEntry& e) {
        switch (e.tag) {
            case 0x0112:
                return patchable(e, orientationAt);
            case 0x0100:
                return patchable(e, widthAt);
            case 0x0101:
                return patchable(e, lengthAt);
            case 0x8769:
                exifPointerAt = e.at;
                return pointer(e, exifIfd);
            case 0x8825:
                return pointer(e, gpsIfd);
            default:
                return !libraryTouches(e.tag) && !isDirectoryPointer(e.tag);
        }
    });
    if (!ifd0Read) return {};
    const bool exifRead = exifIfd == 0 || walk.read(exifIfd, Dir::Exif, [&](const TiffEntry& e) {
        switch (e.tag) {
            case 0xA002:
                return patchable(e, pixelXAt);
            case 0xA003:
                return patchable(e, pixelYAt);
            case 0xA005:
                return pointer(e, interopIfd);
            default:
                return !isDirectoryPointer(e.tag);
        }
    });
    if (!exifRead) return {};
    const auto plain = [](const TiffEntry& e) { return !isDirectoryPointer(e.tag); };
    if (gpsIfd != 0 && !walk.read(gpsIfd, Dir::Gps, plain)) return {};
    if (interopIfd != 0 && !walk.read(interopIfd, Dir::Interop, plain)) return {};
    uint32_t mainEnd = 0;
    if (!walk.endOfMain(mainEnd)) return {};

    const uint32_t nextAt = ifd0 + 2 + 12 * uint32_t(walk.u16(ifd0));
    const uint32_t ifd1 = walk.u32(nextAt);
    uint32_t keep = size;
    if (ifd1 != 0) {
        const bool ifd1Read = walk.read(ifd1, Dir::Ifd1, [&](const TiffEntry& e) {
            switch (e.tag) {
                case 0x0201:
                    return e.type == kLong && e.count == 1 && (thumbAt = walk.u32(e.at + 8), true);
                case 0x0202:
                    return e.type == kLong && e.count == 1 &&
                           (thumbLength = walk.u32(e.at + 8), true);
                case 0x0111:
                case 0x0117:
                    return false;  // a thumbnail in strips
                default:
                    return !isDirectoryPointer(e.tag);
            }
        });
        if (!ifd1Read) return {};
        const uint32_t ifd1End = ifd1 + 2 + 12 * uint32_t(walk.u16(ifd1));
        if (walk.u32(ifd1End) != 0) return {};  // IFD2 and on
        if (thumbLength != 0) {
            if (thumbAt < 8 || uint64_t(thumbAt) + thumbLength > size) return {};
            walk.ifd1Begin_ = std::min(walk.ifd1Begin_, thumbAt);
        }
        // The thumbnail can go only as the block's tail.
        if (walk.ifd1Begin_ < mainEnd) return {};
        keep = walk.ifd1Begin_;
    }

    QByteArray out(tiff.data(), keep);
    // Types as the library writes them: Orientation a SHORT, the dimensions LONGs.
    const auto setShort = [&](uint32_t entry, uint16_t v) {
        putShort(out, big, entry + 2, kShort);
        putLong(out, big, entry + 8, 0);
        putShort(out, big, entry + 8, v);
    };
    const auto setLong = [&](uint32_t entry, uint32_t v) {
        putShort(out, big, entry + 2, kLong);
        putLong(out, big, entry + 8, v);
    };
    const auto w = static_cast<uint32_t>(outputSize.width());
    const auto h = static_cast<uint32_t>(outputSize.height());
    if (orientationAt != 0) setShort(orientationAt, 1);
    if (widthAt != 0) setLong(widthAt, w);
    if (lengthAt != 0) setLong(lengthAt, h);
    if (pixelXAt != 0) setLong(pixelXAt, w);
    if (pixelYAt != 0) setLong(pixelYAt, h);
    putLong(out, big, nextAt, 0);

    // Tags to add go into a copy of their directory after the rest; the old table stays,
    // unreferenced, and every value keeps its place.
    std::array<Added, 2> dimensions{};
    int missing = 0;
    if (pixelXAt == 0) dimensions[missing++] = {0xA002, w};
    if (pixelYAt == 0) dimensions[missing++] = {0xA003, h};
    if (exifIfd == 0) {
        const uint32_t newExif = appendDirectory(out, big, 0, dimensions.data(), missing);
        const Added pointerToExif{0x8769, newExif};
        putLong(out, big, 4, appendDirectory(out, big, ifd0, &pointerToExif, 1));
    } else if (missing > 0) {
        putLong(out, big, exifPointerAt + 8,
                appendDirectory(out, big, exifIfd, dimensions.data(), missing));
    }
    if (out.size() > kMaxExifBytes - kRoomForLibraryLayout) return {};
    return out;
}

}  // namespace penumbrix

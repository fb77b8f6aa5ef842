// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstdint>

namespace penumbrix {

// One 12-byte entry of a TIFF directory.
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t at;  // where the entry starts; its value or the value's offset is at + 8
};

// The bytes of a TIFF structure (an EXIF block) in their byte order: the one reader of
// directories that every EXIF block goes through. Reads are not bounds-checked; callers check
// offsets against size() first.
class TiffBytes {
  public:
    // Valid when `tiff` starts with a whole header: "II" or "MM", then 42.
    explicit TiffBytes(QByteArrayView tiff)
        : m_p(reinterpret_cast<const uchar*>(tiff.data())),
          m_size(static_cast<std::uint32_t>(tiff.size())) {
        if (tiff.size() < 8 || tiff.size() > qsizetype(UINT32_MAX)) return;
        if (m_p[0] == 'M' && m_p[1] == 'M')
            m_big = true;
        else if (m_p[0] != 'I' || m_p[1] != 'I')
            return;
        m_valid = u16(2) == 42;
    }

    bool valid() const { return m_valid; }
    bool bigEndian() const { return m_big; }
    std::uint32_t size() const { return m_size; }
    const uchar* data() const { return m_p; }

    std::uint16_t u16(std::uint32_t at) const {
        return m_big ? std::uint16_t(m_p[at] << 8 | m_p[at + 1])
                     : std::uint16_t(m_p[at + 1] << 8 | m_p[at]);
    }
    std::uint32_t u32(std::uint32_t at) const {
        return m_big ? std::uint32_t(m_p[at]) << 24 | std::uint32_t(m_p[at + 1]) << 16 |
                           std::uint32_t(m_p[at + 2]) << 8 | m_p[at + 3]
                     : std::uint32_t(m_p[at + 3]) << 24 | std::uint32_t(m_p[at + 2]) << 16 |
                           std::uint32_t(m_p[at + 1]) << 8 | m_p[at];
    }

    // Where IFD0 starts, as the header says.
    std::uint32_t firstDirectory() const { return u32(4); }
    // Entry `i` of the directory at `directory` (its count a SHORT there, entries after it).
    TiffEntry entry(std::uint32_t directory, std::uint32_t i) const {
        const std::uint32_t at = directory + 2 + 12 * i;
        return {u16(at), u16(at + 2), u32(at + 4), at};
    }

    // Bytes a value of TIFF `type` takes; 0 for an unknown type.
    static std::uint32_t typeSize(std::uint16_t type) {
        switch (type) {
            case 1:  // BYTE
            case 2:  // ASCII
            case 6:  // SBYTE
            case 7:  // UNDEFINED
                return 1;
            case 3:  // SHORT
            case 8:  // SSHORT
                return 2;
            case 4:   // LONG
            case 9:   // SLONG
            case 11:  // FLOAT
                return 4;
            case 5:   // RATIONAL
            case 10:  // SRATIONAL
            case 12:  // DOUBLE
                return 8;
            default:
                return 0;
        }
    }

  private:
    const uchar* m_p;
    std::uint32_t m_size;
    bool m_big = false;
    bool m_valid = false;
};

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "metadata/JpegSegments.h"

#include <map>
#include <utility>

namespace penumbrix {

namespace {

// The multimap iterates in ascending sequence order, and the count is taken from the
// lowest-numbered chunk. A missing, repeated or zero number, or any chunk that gives a different
// count, yields an empty profile.
QByteArray joinIccChunks(const std::multimap<int, std::pair<int, QByteArrayView>>& chunks) {
    if (chunks.empty()) return {};
    const int count = chunks.begin()->second.first;
    if (count < 1 || static_cast<int>(chunks.size()) != count) return {};
    QByteArray profile;
    int expected = 1;
    for (const auto& [sequence, chunk] : chunks) {
        if (sequence != expected++ || chunk.first != count) return {};
        profile.append(chunk.second);
    }
    return profile;
}

}  // namespace

JpegSegments readJpegSegments(QByteArrayView jpeg) {
    JpegSegments found;
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype n = jpeg.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return found;
    std::multimap<int, std::pair<int, QByteArrayView>> chunks;  // sequence -> (count, data)
    bool exifFound = false;
    qsizetype i = 2;
    // The walk stops at the first byte that does not begin a marker, keeping what was found so
    // far.
    while (i + 4 <= n && p[i] == 0xFF) {
        const unsigned char marker = p[i + 1];
        // Fill bytes before a marker are skipped one at a time, so "FF FF E1" reads as an APP1
        // segment.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;
        const qsizetype len = (p[i + 2] << 8) | p[i + 3];
        // The length includes its own two bytes. A length below 2, or one that runs past the
        // stream, ends the walk.
        if (len < 2 || i + 2 + len > n) break;
        const QByteArrayView body = jpeg.sliced(i + 4, len - 2);
        if (marker == 0xE1 && !exifFound && body.startsWith(QByteArrayView("Exif\0\0", 6))) {
            found.exif = body.sliced(6);
            exifFound = true;
        }
        // Byte 12 is the chunk's sequence number and byte 13 the chunk count. The multimap keeps
        // duplicate numbers so that joinIccChunks can refuse them.
        if (marker == 0xE2 && body.size() >= 14 &&
            body.startsWith(QByteArrayView("ICC_PROFILE\0", 12)))
            chunks.emplace(
                static_cast<unsigned char>(body[12]),
                std::pair(static_cast<int>(static_cast<unsigned char>(body[13])), body.sliced(14)));
        if (marker == 0xEE && body.startsWith("Adobe")) found.adobe = true;
        i += 2 + len;
    }
    found.iccProfile = joinIccChunks(chunks);
    return found;
}

}  // namespace penumbrix

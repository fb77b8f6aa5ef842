// SPDX-License-Identifier: MIT
#include "metafile/WmfPreparation.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

namespace penumbrix::metafile {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qsizetype kPlaceableSize = 22;
constexpr qsizetype kHeaderSize = 18;

// Record functions.
constexpr quint16 kEof = 0x0000, kSelectClipRegion = 0x012C, kOffsetClipRgn = 0x0220,
                  kPatBlt = 0x061D, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                  kOffsetWindowOrg = 0x020F, kScaleWindowExt = 0x0410, kSaveDc = 0x001E,
                  kRestoreDc = 0x0127, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
                  kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kCreateRegion = 0x06FF,
                  kFrameRegion = 0x0429, kFillRegion = 0x0228, kPaintRegion = 0x012B,
                  kInvertRegion = 0x012A, kSelectPalette = 0x0234;

bool createsObject(quint16 f) {
    for (const quint16 c : {0x02FA, 0x02FB, 0x02FC, 0x00F7, 0x01F9, 0x0142, 0x06FF})
        if (f == c) return true;
    return false;
}

// The object table as the platform keeps it while a WMF plays: each new object takes the lowest
// free index, a deleted one frees its index.
class ObjectTable {
  public:
    enum class Kind { Free, Region, SolidBrush, Other };

    // The index the next object takes.
    int next() const { return m_free.empty() ? int(m_slots.size()) : *m_free.begin(); }
    void create(Kind kind, quint32 colour = 0) {
        const int at = next();
        if (at == int(m_slots.size())) {
            m_slots.push_back({});
        } else {
            m_free.erase(m_free.begin());
        }
        m_slots[size_t(at)] = {kind, colour};
    }
    void remove(int index) {
        if (kind(index) == Kind::Free) return;
        m_slots[size_t(index)] = {};
        m_free.insert(index);
    }
    Kind kind(int index) const {
        return index >= 0 && size_t(index) < m_slots.size() ? m_slots[size_t(index)].kind
                                                            : Kind::Free;
    }
    quint32 colour(int index) const { return m_slots[size_t(index)].colour; }
    int size() const { return int(m_slots.size()); }

  private:
    struct Slot {
        Kind kind = Kind::Free;
        quint32 colour = 0;
    };
    std::vector<Slot> m_slots;
    std::set<int> m_free;  // freed indexes below the end
};

// True when the record uses an object, by its index, that does not exist at that point: one
// never made, or deleted. `parameter(i)` is the record's i-th parameter, if it has one.
template <typename Parameter>
bool namesMissing(quint16 function, const ObjectTable& objects, const Parameter& parameter) {
    const auto missing = [&](int i) {
        const std::optional<int> index = parameter(i);
        return index && objects.kind(*index) == ObjectTable::Kind::Free;
    };
    switch (function) {
        case kSelectObject:
        case kDeleteObject:
        case kSelectPalette:
        case kPaintRegion:
        case kInvertRegion:
        case kSelectClipRegion:
            return missing(0);
        case kFillRegion:
        case kFrameRegion:
            return missing(0) || missing(1);
        default:
            return false;
    }
}

// Records that change how logical coordinates map, which the probe keeps.
bool mapsCoordinates(quint16 f) {
    for (const quint16 c :
         {0x0103, 0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0211, 0x0410, 0x0412, 0x001E, 0x0127})
        if (f == c) return true;
    return false;
}

// Records that draw; the probe stops at the first.
bool draws(quint16 f) {
    for (const quint16 c : {0x0213, 0x0325, 0x0324, 0x0538, 0x041B, 0x061C, 0x0418, 0x0817, 0x081A,
                            0x0830, 0x0521, 0x0A32, 0x041F, 0x061D, 0x0922, 0x0B23, 0x0940, 0x0B41,
                            0x0F43, 0x0D33, 0x0228, 0x0429, 0x012B, 0x012A, 0x0419, 0x0548, 0x062F})
        if (f == c) return true;
    return false;
}

quint16 u16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
qint16 i16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<qint16>(d.data() + at); }
quint32 u32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }

void put16(QByteArray& d, qsizetype at, quint16 v) { qToLittleEndian(v, d.data() + at); }
void put32(QByteArray& d, qsizetype at, quint32 v) { qToLittleEndian(v, d.data() + at); }

void appendRecord(QByteArray& out, quint16 function, std::initializer_list<qint16> words) {
    char b[6];
    qToLittleEndian(quint32(3 + words.size()), b);
    qToLittleEndian(function, b + 4);
    out.append(b, 6);
    for (const qint16 w : words) {
        qToLittleEndian(w, b);
        out.append(b, 2);
    }
}

// A region record's scans, from parameter `first` on, `countAt` naming how many: true when
// they fit the record. A scan is its count, top, bottom, the x values and the count again; the
// count gives the x values, which the repeat must match, or the left-right pairs when
// `pairs`.
bool regionScansFit(QByteArrayView record, int first, int countAt, bool pairs) {
    const qsizetype n = record.size() / 2 - 3;
    if (n <= first) return false;
    const auto parameter = [&](qsizetype i) { return u16(record, 6 + 2 * i); };
    qsizetype at = first;
    for (int scan = 0, scans = parameter(countAt); scan < scans; ++scan) {
        if (at >= n) return false;
        const qsizetype values = pairs ? 2 * qsizetype(parameter(at)) : parameter(at);
        if ((!pairs && values % 2 != 0) || values > 32766) return false;
        at += 4 + values;
        if (at > n) return false;
        // The count after the x values repeats it; one writer leaves it zero.
        if (!pairs && parameter(at - 1) != values) return false;
    }
    return true;
}

// A region as one writer library lays it out, rewritten as the format has it (libwmf reads
// only that): its header lacks the upper half of the object count, so everything after sits
// one word early, and a scan counts left-right pairs where the format counts x values.
void appendStandardRegion(QByteArray& out, QByteArrayView record) {
    const auto parameter = [&](qsizetype i) { return qint16(u16(record, 6 + 2 * i)); };
    QList<qint16> scans;
    qsizetype at = 10;
    for (int scan = 0, count = quint16(parameter(4)); scan < count; ++scan) {
        const qsizetype values = 2 * qsizetype(quint16(parameter(at)));
        scans << qint16(values) << parameter(at + 1) << parameter(at + 2);
        for (qsizetype i = 0; i < values; ++i) scans << parameter(at + 3 + i);
        scans << qint16(values);
        at += 4 + values;
    }
    const qint16 regionBytes = qint16(22 + 2 * scans.size());
    QList<qint16> words{0,
                        6,
                        0,
                        0,
                        regionBytes,
                        parameter(4),
                        parameter(5),
                        parameter(6),
                        parameter(7),
                        parameter(8),
                        parameter(9)};
    words += scans;
    char b[6];
    qToLittleEndian(quint32(3 + words.size()), b);
    qToLittleEndian(kCreateRegion, b + 4);
    out.append(b, 6);
    for (const qint16 w : words) {
        qToLittleEndian(w, b);
        out.append(b, 2);
    }
}

qint16 clamp16(double v) { return qint16(std::clamp(std::round(v), -32768.0, 32767.0)); }

// The picture's window in logical units while the probe's records play.
struct Window {
    double left = 0, top = 0, width = 0, height = 0;
};

void trackWindow(Window& w, quint16 function, QByteArrayView r) {
    if (r.size() < (function == kScaleWindowExt ? 14 : 10)) return;  // too short to say anything
    // Parameters come last first: y before x.
    switch (function) {
        case kSetWindowOrg:
            w.top = i16(r, 6);
            w.left = i16(r, 8);
            break;
        case kSetWindowExt:
            w.height = i16(r, 6);
            w.width = i16(r, 8);
            break;
        case kOffsetWindowOrg:
            w.top += i16(r, 6);
            w.left += i16(r, 8);
            break;
        case kScaleWindowExt: {
            // yDenom, yNum, xDenom, xNum
            const double yDenom = i16(r, 6), yNum = i16(r, 8), xDenom = i16(r, 10),
                         xNum = i16(r, 12);
            if (xDenom != 0 && yDenom != 0) {
                w.width = std::trunc(w.width * xNum / xDenom);
                w.height = std::trunc(w.height * yNum / yDenom);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

std::optional<PreparedWmf> prepareWmf(QByteArrayView data) {
    PreparedWmf prepared;
    const bool placeable = data.size() >= kPlaceableSize && u32(data, 0) == kPlaceableKey;
    const qsizetype header = placeable ? kPlaceableSize : 0;
    if (data.size() < header + kHeaderSize || u16(data, header + 2) != 9) return {};

    // Walk the records once: how large they are, which objects they make, where clip regions
    // and region frames need libwmf's attention.
    quint32 largest = 0;
    ObjectTable objects;
    int mostObjects = 0;
    qsizetype at = header + kHeaderSize;
    QByteArray records;
    records.reserve(data.size() - at + 64);
    QByteArray probeRecords;
    bool beforeDrawing = true;
    for (;;) {
        if (data.size() - at < 6) return {};
        const quint32 words = u32(data, at);
        const quint16 function = u16(data, at + 4);
        if (words < 3 || words > quint32((data.size() - at) / 2)) return {};
        const QByteArrayView record = data.sliced(at, qsizetype(words) * 2);
        at += record.size();
        largest = std::max(largest, words);
        const auto parameter = [&](int i) -> std::optional<int> {
            if (record.size() < 8 + 2 * i) return std::nullopt;
            return int(u16(record, 6 + 2 * i));
        };
        const bool namesMissingObject = namesMissing(function, objects, parameter);
        if (namesMissingObject) {
            // The platform fails such a record and plays on; libwmf gives up on the file.
        } else if (function == kSelectObject && parameter(0) &&
                   objects.kind(*parameter(0)) == ObjectTable::Kind::Region) {
            // Selecting a region selects it as the clip region, which libwmf only does for
            // the clip record itself.
            appendRecord(records, kSelectClipRegion, {qint16(*parameter(0))});
            appendRecord(records, kOffsetClipRgn, {0, 0});
        } else if (function == kFrameRegion && parameter(1) &&
                   objects.kind(*parameter(1)) == ObjectTable::Kind::SolidBrush) {
            // libwmf frames a region in the pen's colour; the record names the brush.
            const quint32 colour = objects.colour(*parameter(1));
            const int pen = objects.next();
            appendRecord(records, kSaveDc, {});
            appendRecord(records, kCreatePen,
                         {0, 1, 0, qint16(colour & 0xFFFF), qint16(colour >> 16)});
            appendRecord(records, kSelectObject, {qint16(pen)});
            records.append(record.data(), record.size());
            appendRecord(records, kRestoreDc, {-1});
            appendRecord(records, kDeleteObject, {qint16(pen)});
            objects.create(ObjectTable::Kind::Other);
            mostObjects = std::max(mostObjects, objects.size());
            objects.remove(pen);
        } else if (function == kCreateRegion && !regionScansFit(record, 11, 5, false) &&
                   regionScansFit(record, 10, 4, true)) {
            appendStandardRegion(records, record);
            largest = std::max(largest, words + 1);  // one word longer at most
        } else {
            records.append(record.data(), record.size());
        }
        if (function == kEof) break;
        if (function == kSelectClipRegion && !namesMissingObject)
            appendRecord(records, kOffsetClipRgn, {0, 0});
        if (function == kCreateRegion) {
            objects.create(ObjectTable::Kind::Region);
        } else if (function == kCreateBrush && record.size() >= 12 && u16(record, 6) == 0) {
            objects.create(ObjectTable::Kind::SolidBrush, u32(record, 8));
        } else if (createsObject(function)) {
            objects.create(ObjectTable::Kind::Other);
        } else if (function == kDeleteObject && parameter(0)) {
            objects.remove(*parameter(0));
        }
        mostObjects = std::max(mostObjects, objects.size());
        if (beforeDrawing && draws(function)) beforeDrawing = false;
        if (beforeDrawing && mapsCoordinates(function))
            probeRecords.append(record.data(), record.size());
    }
    largest = std::max<quint32>(largest, 8);  // the records added here

    QByteArray& out = prepared.wmf;
    out = data.first(header + kHeaderSize).toByteArray();
    out.append(records);
    const qsizetype wmfStart = header;
    put16(out, wmfStart + 10,
          quint16(std::clamp<int>(std::max<int>(u16(data, wmfStart + 10), mostObjects), 0, 65535)));
    // Exactly what the records need: libwmf allocates what the header says.
    put32(out, wmfStart + 12, largest);
    put32(out, wmfStart + 6, quint32((out.size() - header) / 2));

    if (!placeable) return prepared;
    // The placeable box stands in for whatever window the records do not set.
    const double boxLeft = i16(data, 6), boxTop = i16(data, 8);
    const double boxWidth = double(i16(data, 10)) - boxLeft;
    const double boxHeight = double(i16(data, 12)) - boxTop;
    Window w{boxLeft, boxTop, boxWidth, boxHeight};
    // Replayed on the box, so that an offset or a scale without a prior Set acts on it.
    for (qsizetype p = 0; p < probeRecords.size();) {
        const QByteArrayView r = QByteArrayView(probeRecords).sliced(p);
        const qsizetype size = qsizetype(u32(r, 0)) * 2;
        const quint16 function = u16(r, 4);
        trackWindow(w, function, r.first(size));
        p += size;
    }
    if (w.width == 0 || w.height == 0) return prepared;
    const double left = std::min(w.left, w.left + w.width);
    const double top = std::min(w.top, w.top + w.height);

    QByteArray& probe = prepared.windowProbe;
    probe = data.first(header + kHeaderSize).toByteArray();
    probe.append(probeRecords);
    // PATCOPY over the window: parameters ROP (low, high word), height, width, y, x.
    appendRecord(probe, kPatBlt,
                 {qint16(0x0021), qint16(0x00F0), clamp16(std::abs(w.height)),
                  clamp16(std::abs(w.width)), clamp16(top), clamp16(left)});
    appendRecord(probe, kEof, {});
    quint32 probeLargest = 9;
    for (qsizetype p = 0; p < probeRecords.size();) {
        const quint32 size = u32(QByteArrayView(probeRecords).sliced(p), 0);
        probeLargest = std::max(probeLargest, size);
        p += qsizetype(size) * 2;
    }
    put16(probe, wmfStart + 10, 0);
    put32(probe, wmfStart + 12, probeLargest);
    put32(probe, wmfStart + 6, quint32((probe.size() - header) / 2));
    return prepared;
}

}  // namespace penumbrix::metafile

// SPDX-License-Identifier: MIT
#include "support/MetafileFixtures.h"

#include <QtEndian>

#include <cstring>

namespace penumbrix::test {

namespace {

// Writes the low 16 bits little-endian, so a negative value goes out in two's complement: -1
// becomes FF FF.
void u16(QByteArray& d, int v) {
    char b[2];
    qToLittleEndian(quint16(v & 0xFFFF), b);
    d.append(b, 2);
}
// Writes the low 32 bits little-endian; negative parameters such as a relative restoreDc index
// pass through in two's complement.
void u32(QByteArray& d, qint64 v) {
    char b[4];
    qToLittleEndian(quint32(v & 0xFFFFFFFF), b);
    d.append(b, 4);
}
void f32(QByteArray& d, double v) {
    const float f = float(v);
    quint32 bits = 0;
    // The float's bit pattern is written unchanged, after narrowing the double to single
    // precision.
    std::memcpy(&bits, &f, 4);
    u32(d, bits);
}

// COLORREF layout: red in the low byte, then green, then blue, with the top byte zero. qRgb(0x11,
// 0x22, 0x33) gives 0x00332211.
quint32 colorRef(QRgb c) { return qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16); }

// EMF record types.
constexpr int kEmrEof = 14, kEmrSetWindowExt = 9, kEmrSetWindowOrg = 10, kEmrSetViewportExt = 11,
              kEmrSetViewportOrg = 12, kEmrSetMapMode = 17, kEmrScaleViewportExt = 31,
              kEmrSaveDc = 33, kEmrRestoreDc = 34, kEmrSetWorldTransform = 35,
              kEmrModifyWorldTransform = 36, kEmrSelectObject = 37, kEmrCreateBrush = 39,
              kEmrRectangle = 43;
// A stock-object index (high bit set), so selecting it needs no creation record and takes no
// handle.
constexpr quint32 kStockNullPen = 0x80000008;

// EMF: type, size, then the 32-bit parameters.
void emfRecord(QByteArray& out, int type, const QList<qint64>& params) {
    u32(out, type);
    // The size counts bytes, including the 8 of type and size; four parameters give 24.
    u32(out, 8 + 4 * params.size());
    for (const qint64 p : params) u32(out, p);
}

void appendXform(QByteArray& out, const QTransform& t) {
    // XFORM order: eM11, eM12, eM21, eM22, eDx, eDy, as six floats taking 24 bytes.
    for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) f32(out, v);
}

}  // namespace

EmfFile::EmfFile(QSize pixels) {
    // The frame is in hundredths of a millimetre at 96 pixels per inch (2540 per inch), truncated:
    // 100 pixels give 254000 / 96 = 2645.
    m_frame = QRect(0, 0, pixels.width() * 2540 / 96, pixels.height() * 2540 / 96);
    // Bounds are inclusive, so the bottom-right corner is the last pixel, not one past it.
    m_bounds = QRect(QPoint(0, 0), QPoint(pixels.width() - 1, pixels.height() - 1));
}

// frame, bounds and device change only header fields, so they may be called at any point before
// bytes().
EmfFile& EmfFile::frame(const QRect& hundredthsOfMm) {
    m_frame = hundredthsOfMm;
    return *this;
}
EmfFile& EmfFile::bounds(const QRect& devicePixels) {
    m_bounds = devicePixels;
    return *this;
}
EmfFile& EmfFile::device(QSize pixels, QSize millimetres) {
    m_devicePixels = pixels;
    m_deviceMillimetres = millimetres;
    return *this;
}

EmfFile& EmfFile::mapMode(int mode) {
    // Every record method bumps m_recordCount once per record it appends, because the header's
    // record total is built from it.
    emfRecord(m_records, kEmrSetMapMode, {mode});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::windowOrg(int x, int y) {
    emfRecord(m_records, kEmrSetWindowOrg, {x, y});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::windowExt(int cx, int cy) {
    emfRecord(m_records, kEmrSetWindowExt, {cx, cy});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::viewportOrg(int x, int y) {
    emfRecord(m_records, kEmrSetViewportOrg, {x, y});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::viewportExt(int cx, int cy) {
    emfRecord(m_records, kEmrSetViewportExt, {cx, cy});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::scaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    emfRecord(m_records, kEmrScaleViewportExt, {xNum, xDenom, yNum, yDenom});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::worldTransform(const QTransform& t) {
    // Written by hand because emfRecord takes only integer parameters. 32 is the 8-byte prefix
    // plus the 24-byte XFORM.
    u32(m_records, kEmrSetWorldTransform);
    u32(m_records, 32);
    appendXform(m_records, t);
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::modifyWorldTransform(const QTransform& t, int mode) {
    u32(m_records, kEmrModifyWorldTransform);
    // 36 is the prefix plus the XFORM plus the 4-byte mode.
    u32(m_records, 36);
    appendXform(m_records, t);
    u32(m_records, mode);
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::saveDc() {
    emfRecord(m_records, kEmrSaveDc, {});
    ++m_recordCount;
    return *this;
}
EmfFile& EmfFile::restoreDc(int which) {
    emfRecord(m_records, kEmrRestoreDc, {which});
    ++m_recordCount;
    return *this;
}

EmfFile& EmfFile::fill(const QRect& logical, QRgb colour) {
    // Each fill takes the next handle and never frees it, so the header's handle count grows by
    // one per fill.
    const int brush = m_handles++;
    // EMR_CREATEBRUSHINDIRECT: handle, style (solid), colour, hatch.
    emfRecord(m_records, kEmrCreateBrush, {brush, 0, colorRef(colour), 0});
    // Selecting the null pen leaves the rectangle without an outline, so only the brush colour is
    // drawn.
    emfRecord(m_records, kEmrSelectObject, {kStockNullPen});
    emfRecord(m_records, kEmrSelectObject, {brush});
    // Right and bottom are written as the far edge: QRect(0, 0, 10, 10) gives 0, 0, 10, 10, where
    // right() would give 9.
    emfRecord(m_records, kEmrRectangle,
              {logical.left(), logical.top(), logical.left() + logical.width(),
               logical.top() + logical.height()});
    // Four records were appended: create, two selects and the rectangle.
    m_recordCount += 4;
    return *this;
}

QByteArray EmfFile::bytes() const {
    // The end record goes on a copy, so bytes() can be called again and more records added
    // afterwards.
    QByteArray records = m_records;
    // The EOF record holds no palette entries, a palette offset of 16, and its own size of 20
    // bytes, which is 8 + 3 × 4.
    emfRecord(records, kEmrEof, {0, 16, 20});
    QByteArray out;
    u32(out, 1);
    u32(out, 88);
    for (const int v : {m_bounds.left(), m_bounds.top(), m_bounds.right(), m_bounds.bottom()})
        u32(out, v);
    // The frame's right and bottom are its far edge, as writers record them.
    for (const int v : {m_frame.left(), m_frame.top(), m_frame.left() + m_frame.width(),
                        m_frame.top() + m_frame.height()})
        u32(out, v);
    u32(out, 0x464D4520);
    u32(out, 0x10000);
    // The file size covers the 88-byte header and all records, including the EOF record.
    u32(out, 88 + records.size());
    // The two extra records are the header and EOF, which m_recordCount does not count.
    u32(out, m_recordCount + 2);
    u16(out, m_handles);
    u16(out, 0);
    u32(out, 0);  // description
    u32(out, 0);
    u32(out, 0);  // palette
    u32(out, m_devicePixels.width());
    u32(out, m_devicePixels.height());
    u32(out, m_deviceMillimetres.width());
    u32(out, m_deviceMillimetres.height());
    return out + records;
}

WmfFile::WmfFile(QSize pixels) : m_pixels(pixels) {}

WmfFile& WmfFile::record(int function, const QList<int>& words) {
    // The size is in 16-bit words: two for the size, one for the function, plus the parameters.
    // Four parameters give 7.
    const quint32 size = 3 + quint32(words.size());
    u32(m_records, size);
    u16(m_records, function);
    for (const int w : words) u16(m_records, w);
    // m_largest feeds the header's largest-record field unless headerMaxRecord overrides it.
    m_largest = std::max(m_largest, size);
    return *this;
}

int WmfFile::takeObject() {
    // The lowest free slot is reused first; after deleting object 0 of {0, 1}, the next object
    // created gets index 0.
    const qsizetype free = m_objects.indexOf(false);
    if (free >= 0) {
        m_objects[free] = true;
        return int(free);
    }
    m_objects.append(true);
    return int(m_objects.size() - 1);
}

// Parameters are written last first, as the platform records them: y before x.
WmfFile& WmfFile::windowOrg(int x, int y) { return record(0x020B, {y, x}); }
WmfFile& WmfFile::windowExt(int cx, int cy) { return record(0x020C, {cy, cx}); }
WmfFile& WmfFile::windowOverBox() {
    // 15 logical units per pixel matches the placeable header's box of pixels × 15 at 1440 units
    // per inch.
    return windowOrg(0, 0).windowExt(m_pixels.width() * 15, m_pixels.height() * 15);
}

int WmfFile::solidBrush(QRgb colour) {
    const quint32 c = colorRef(colour);
    // LOGBRUSH: style 0 (solid), the COLORREF split into its low and high words, and hatch 0.
    // 0x00332211 becomes 0x2211, 0x0033.
    record(0x02FC, {0, int(c & 0xFFFF), int(c >> 16), 0});
    return takeObject();
}
int WmfFile::nullPen() {
    // Style 5 is the null pen; its width and colour words are zero.
    record(0x02FA, {5, 0, 0, 0, 0});
    return takeObject();
}
WmfFile& WmfFile::select(int object) { return record(0x012D, {object}); }
WmfFile& WmfFile::deleteObject(int object) {
    // Freeing the slot lets the next created object take this index; the index must already exist
    // in m_objects.
    m_objects[object] = false;
    return record(0x01F0, {object});
}
WmfFile& WmfFile::rectangle(const QRect& r) {
    // Parameters are reversed (bottom, right, top, left), with right and bottom as far edges, as
    // in EmfFile::fill.
    return record(0x041B, {r.top() + r.height(), r.left() + r.width(), r.top(), r.left()});
}

int WmfFile::region(const QList<Band>& bands) {
    QList<int> scans;
    int maxRuns = 0;
    int left = 32767, top = 32767, right = -32768, bottom = -32768;
    for (const Band& b : bands) {
        // Each run adds two coordinates. The count is written both before and after a band's runs.
        const int count = int(b.runs.size()) * 2;
        scans << count << b.top << b.bottom;
        for (const auto& [l, r] : b.runs) {
            scans << l << r;
            left = std::min(left, l);
            right = std::max(right, r);
        }
        scans << count;
        maxRuns = std::max(maxRuns, int(b.runs.size()));
        top = std::min(top, b.top);
        bottom = std::max(bottom, b.bottom);
    }
    // With no bands, the bounds would keep their sentinel extremes; zeros are written instead.
    if (bands.isEmpty()) left = top = right = bottom = 0;
    // nextInChain, objectType 6, objectCount (32 bits), regionSize, scanCount, maxScan, bounds.
    QList<int> words{
        0,    6,   0,     0,     22 + 2 * int(scans.size()), int(bands.size()), maxRuns,
        left, top, right, bottom};
    words += scans;
    record(0x06FF, words);
    return takeObject();
}

WmfFile& WmfFile::fillRegion(int region, int brush) { return record(0x0228, {region, brush}); }
WmfFile& WmfFile::paintRegion(int region) { return record(0x012B, {region}); }
WmfFile& WmfFile::frameRegion(int region, int brush, int width, int height) {
    // Like the other parameters, the frame size is written reversed: height before width.
    return record(0x0429, {region, brush, height, width});
}
WmfFile& WmfFile::selectClipRegion(int region) { return record(0x012C, {region}); }

WmfFile& WmfFile::headerMaxRecord(quint32 words) {
    // Zero keeps the computed largest record; any other value is written to the header as given.
    m_headerMaxRecord = words;
    return *this;
}
WmfFile& WmfFile::headerObjects(int count) {
    m_headerObjects = count;
    return *this;
}

QByteArray WmfFile::bytes() const {
    QByteArray records = m_records;
    // The end record: a size of 3 words and function 0.
    u32(records, 3);
    u16(records, 0);
    QByteArray out;
    // Placeable header; its checksum is the XOR of its first ten words.
    u32(out, 0x9AC6CDD7);
    u16(out, 0);
    // The box is left, top, right and bottom in logical units at 1440 per inch, as set by the next
    // word.
    for (const int v : {0, 0, m_pixels.width() * 15, m_pixels.height() * 15}) u16(out, v);
    u16(out, 1440);
    u32(out, 0);
    quint16 sum = 0;
    // Ten words cover the first 20 bytes: the key, the handle, the box, the units per inch and the
    // reserved word.
    for (int i = 0; i < 20; i += 2) sum ^= qFromLittleEndian<quint16>(out.constData() + i);
    u16(out, sum);
    u16(out, 1);  // in memory
    u16(out, 9);
    u16(out, 0x0300);
    // The file size in words: the 18-byte standard header plus the records, including the end
    // record.
    u32(out, (18 + records.size()) / 2);
    // A negative headerObjects keeps the size of the object table built by takeObject.
    u16(out, m_headerObjects >= 0 ? m_headerObjects : int(m_objects.size()));
    u32(out, m_headerMaxRecord != 0 ? m_headerMaxRecord : m_largest);
    u16(out, 0);
    return out + records;
}

}  // namespace penumbrix::test

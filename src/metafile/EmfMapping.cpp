// SPDX-License-Identifier: MIT
#include "metafile/EmfMapping.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace penumbrix::metafile {

namespace {

// Map modes.
constexpr int kText = 1, kLoMetric = 2, kHiMetric = 3, kLoEnglish = 4, kHiEnglish = 5, kTwips = 6,
              kIsotropic = 7, kAnisotropic = 8;

// Record types.
constexpr quint32 kHeader = 1, kEof = 14, kSetWindowExt = 9, kSetWindowOrg = 10,
                  kSetViewportExt = 11, kSetViewportOrg = 12, kSetMapMode = 17,
                  kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDc = 33, kRestoreDc = 34,
                  kSetWorldTransform = 35, kModifyWorldTransform = 36, kComment = 70;
constexpr quint32 kEmfPlusComment = 0x2B464D45;  // "EMF+"

constexpr double kDpi = 96.0;
// The rewritten header: libemf2svg scales by picture width over bounds width, so both are this.
constexpr qint32 kNeutralExtent = 1000;

quint32 u32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }
qint32 i32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<qint32>(d.data() + at); }
float f32(QByteArrayView d, qsizetype at) {
    const quint32 bits = u32(d, at);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void put32(QByteArray& d, qsizetype at, quint32 v) { qToLittleEndian(v, d.data() + at); }
void append32(QByteArray& d, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    d.append(b, 4);
}
void appendFloat(QByteArray& d, double v) {
    const float f = static_cast<float>(v);
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    append32(d, bits);
}

bool finite(const QTransform& t) {
    for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v)) return false;
    return true;
}

// An XFORM: eM11, eM12, eM21, eM22, eDx, eDy, as QTransform reads them (row vectors).
QTransform xformAt(QByteArrayView d, qsizetype at) {
    return QTransform(f32(d, at), f32(d, at + 4), f32(d, at + 8), f32(d, at + 12), f32(d, at + 16),
                      f32(d, at + 20));
}

// The smallest record of each mapping type; shorter ones are damage.
qsizetype minimumSize(quint32 type) {
    switch (type) {
        case kSetWindowExt:
        case kSetWindowOrg:
        case kSetViewportExt:
        case kSetViewportOrg:
            return 16;
        case kSetMapMode:
        case kRestoreDc:
            return 12;
        case kScaleViewportExt:
        case kScaleWindowExt:
            return 24;
        case kSetWorldTransform:
            return 32;
        case kModifyWorldTransform:
            return 36;
        default:
            return 8;
    }
}

bool isMappingRecord(quint32 type) {
    switch (type) {
        case kSetWindowExt:
        case kSetWindowOrg:
        case kSetViewportExt:
        case kSetViewportOrg:
        case kSetMapMode:
        case kScaleViewportExt:
        case kScaleWindowExt:
        case kSetWorldTransform:
        case kModifyWorldTransform:
            return true;
        default:
            return false;
    }
}

// Applies one mapping record (or SaveDC / RestoreDC) to `m`.
void play(EmfMapping& m, quint32 type, QByteArrayView r) {
    switch (type) {
        case kSetWindowExt:
            m.setWindowExt(i32(r, 8), i32(r, 12));
            break;
        case kSetWindowOrg:
            m.setWindowOrg(i32(r, 8), i32(r, 12));
            break;
        case kSetViewportExt:
            m.setViewportExt(i32(r, 8), i32(r, 12));
            break;
        case kSetViewportOrg:
            m.setViewportOrg(i32(r, 8), i32(r, 12));
            break;
        case kSetMapMode:
            m.setMapMode(i32(r, 8));
            break;
        case kScaleViewportExt:
            m.scaleViewportExt(i32(r, 8), i32(r, 12), i32(r, 16), i32(r, 20));
            break;
        case kScaleWindowExt:
            m.scaleWindowExt(i32(r, 8), i32(r, 12), i32(r, 16), i32(r, 20));
            break;
        case kSetWorldTransform:
            m.setWorldTransform(xformAt(r, 8));
            break;
        case kModifyWorldTransform:
            m.modifyWorldTransform(xformAt(r, 8), i32(r, 32));
            break;
        case kSaveDc:
            m.save();
            break;
        case kRestoreDc:
            m.restore(i32(r, 8));
            break;
        default:
            break;
    }
}

// libemf2svg draws in the header's terms; what it was last told, to say it again only on change.
class Emf2SvgState {
  public:
    explicit Emf2SvgState(bool mayFlip) : m_mayFlip(mayFlip) {}

    // Appends the records that make libemf2svg draw through `toDevice` from here on.
    void sync(const QTransform& toDevice, QByteArray& out, quint32& records) {
        // libemf2svg sets text upright in its own y-up mapping only; in a world transform that
        // turns y over, text would come out mirrored. So a y-up mapping goes through its
        // MM_HIMETRIC, which with the rewritten header is exactly (x, y) -> (x, -y).
        const bool flip = m_mayFlip && toDevice.m22() < 0 && std::abs(toDevice.m12()) < 1e-12 &&
                          std::abs(toDevice.m21()) < 1e-12;
        const QTransform world = flip ? QTransform(1, 0, 0, -1, 0, 0) * toDevice : toDevice;
        if (flip != m_flip) {
            append32(out, kSetMapMode);
            append32(out, 12);
            append32(out, flip ? kHiMetric : kText);
            ++records;
            m_flip = flip;
            m_world = QTransform();
            m_known = false;
        }
        if (m_known && qFuzzyCompare(world, m_world)) return;
        append32(out, kSetWorldTransform);
        append32(out, 32);
        for (const double v :
             {world.m11(), world.m12(), world.m21(), world.m22(), world.dx(), world.dy()})
            appendFloat(out, v);
        ++records;
        m_world = world;
        m_known = true;
    }
    // A RestoreDC makes libemf2svg forget what it was told.
    void forget() { m_known = false; }

  private:
    bool m_mayFlip;
    bool m_flip = false;
    bool m_known = true;  // libemf2svg starts with no transform, as does the mapping
    QTransform m_world;
};

}  // namespace

EmfMapping::EmfMapping(QSizeF devicePixels, QSizeF deviceMillimetres)
    : m_devicePixels(devicePixels), m_deviceMillimetres(deviceMillimetres) {}

bool EmfMapping::scalable() const {
    return m_state.mode == kIsotropic || m_state.mode == kAnisotropic;
}

void EmfMapping::setMapMode(int mode) {
    if (mode < kText || mode > kAnisotropic) return;
    // Setting the scalable mode that is already set keeps its extents.
    if (mode == m_state.mode && scalable()) return;
    const double w = m_deviceMillimetres.width(), h = m_deviceMillimetres.height();
    const QSizeF yUp(m_devicePixels.width(), -m_devicePixels.height());
    // Units per millimetre of the fixed modes; entering MM_ISOTROPIC starts from MM_LOMETRIC.
    const auto fixed = [&](double unitsPerMm) {
        m_state.windowExt = QSizeF(w * unitsPerMm, h * unitsPerMm);
        m_state.viewportExt = yUp;
    };
    switch (mode) {
        case kText:
            m_state.windowExt = m_state.viewportExt = QSizeF(1, 1);
            break;
        case kLoMetric:
        case kIsotropic:
            fixed(10);
            break;
        case kHiMetric:
            fixed(100);
            break;
        case kLoEnglish:
            fixed(100 / 25.4);
            break;
        case kHiEnglish:
            fixed(1000 / 25.4);
            break;
        case kTwips:
            fixed(1440 / 25.4);
            break;
        default:  // MM_ANISOTROPIC keeps the extents it finds
            break;
    }
    m_state.mode = mode;
}

void EmfMapping::setWindowOrg(double x, double y) { m_state.windowOrg = QPointF(x, y); }
void EmfMapping::setViewportOrg(double x, double y) { m_state.viewportOrg = QPointF(x, y); }

void EmfMapping::setWindowExt(double cx, double cy) {
    if (!scalable() || cx == 0 || cy == 0) return;
    m_state.windowExt = QSizeF(cx, cy);
    if (m_state.mode == kIsotropic) fixIsotropic();
}

void EmfMapping::setViewportExt(double cx, double cy) {
    if (!scalable() || cx == 0 || cy == 0) return;
    m_state.viewportExt = QSizeF(cx, cy);
    if (m_state.mode == kIsotropic) fixIsotropic();
}

namespace {
// Integer scaling as the device context does it: the product divided, truncated.
double scaled(double v, double num, double denom) { return std::trunc(v * num / denom); }
}  // namespace

void EmfMapping::scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (!scalable() || xDenom == 0 || yDenom == 0) return;
    const double cx = scaled(m_state.windowExt.width(), xNum, xDenom);
    const double cy = scaled(m_state.windowExt.height(), yNum, yDenom);
    if (cx == 0 || cy == 0) return;
    m_state.windowExt = QSizeF(cx, cy);
    if (m_state.mode == kIsotropic) fixIsotropic();
}

void EmfMapping::scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (!scalable() || xDenom == 0 || yDenom == 0) return;
    const double cx = scaled(m_state.viewportExt.width(), xNum, xDenom);
    const double cy = scaled(m_state.viewportExt.height(), yNum, yDenom);
    if (cx == 0 || cy == 0) return;
    m_state.viewportExt = QSizeF(cx, cy);
    if (m_state.mode == kIsotropic) fixIsotropic();
}

// In MM_ISOTROPIC a logical unit measures the same on the device in both directions: the
// viewport extent of the direction with the larger unit shrinks to match the other.
void EmfMapping::fixIsotropic() {
    QSizeF& v = m_state.viewportExt;
    const QSizeF& w = m_state.windowExt;
    const double xUnit =
        std::abs(v.width() * m_deviceMillimetres.width() / (m_devicePixels.width() * w.width()));
    const double yUnit = std::abs(v.height() * m_deviceMillimetres.height() /
                                  (m_devicePixels.height() * w.height()));
    if (!(xUnit > 0) || !(yUnit > 0)) return;
    const auto shrink = [](double extent, double ratio) {
        const double s = std::floor(extent * ratio + 0.5);
        return s != 0 ? s : (extent >= 0 ? 1.0 : -1.0);
    };
    if (xUnit > yUnit)
        v.setWidth(shrink(v.width(), yUnit / xUnit));
    else
        v.setHeight(shrink(v.height(), xUnit / yUnit));
}

void EmfMapping::setWorldTransform(const QTransform& world) {
    if (finite(world)) m_state.world = world;
}

void EmfMapping::modifyWorldTransform(const QTransform& xform, int mode) {
    QTransform next;
    switch (mode) {
        case 1:
            break;
        case 2:
            next = xform * m_state.world;
            break;
        case 3:
            next = m_state.world * xform;
            break;
        case 4:
            next = xform;
            break;
        default:
            return;
    }
    if (finite(next)) m_state.world = next;
}

void EmfMapping::save() {
    // A file cannot nest deeper than its records; this only bounds a hostile one's memory.
    if (m_saved.size() < 100'000) m_saved.push_back(m_state);
}

void EmfMapping::restore(int which) {
    const auto depth = static_cast<qsizetype>(m_saved.size());
    qsizetype keep;  // saved states left after the restore
    if (which < 0) {
        keep = depth + which;
    } else if (which > 0) {
        keep = which - 1;
    } else {
        return;
    }
    if (keep < 0 || keep >= depth) return;
    m_state = m_saved[static_cast<size_t>(keep)];
    m_saved.resize(static_cast<size_t>(keep));
}

QTransform EmfMapping::toDevice() const {
    const State& s = m_state;
    const double sx = s.viewportExt.width() / s.windowExt.width();
    const double sy = s.viewportExt.height() / s.windowExt.height();
    const QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                          s.viewportOrg.y() - s.windowOrg.y() * sy);
    return s.world * page;
}

std::optional<PreparedEmf> prepareEmf(QByteArrayView data) {
    // EMR_HEADER: type 1, size, bounds (16 bytes), frame (16 bytes), " EMF" at 40, ...,
    // szlDevice at 72, szlMillimeters at 80.
    if (data.size() < 88 || u32(data, 0) != kHeader || u32(data, 40) != 0x464D4520) return {};
    const quint32 headerSize = u32(data, 4);
    if (headerSize < 88 || headerSize > quint32(data.size()) || headerSize % 4 != 0) return {};

    QSizeF pixels(i32(data, 72), i32(data, 76));
    QSizeF millimetres(i32(data, 80), i32(data, 84));
    if (!(pixels.width() > 0 && pixels.height() > 0 && millimetres.width() > 0 &&
          millimetres.height() > 0)) {
        pixels = QSizeF(kDpi, kDpi);  // no usable reference device: one at 96 dpi
        millimetres = QSizeF(25.4, 25.4);
    }

    const double frameLeft = i32(data, 24), frameTop = i32(data, 28);
    const double frameW = double(i32(data, 32)) - frameLeft;
    const double frameH = double(i32(data, 36)) - frameTop;
    PreparedEmf prepared;
    const double w = std::round(frameW * kDpi / 2540.0);
    const double h = std::round(frameH * kDpi / 2540.0);
    if (!(w >= 1 && h >= 1 && w < 1e6 && h < 1e6)) return {};
    prepared.size = QSize(int(w), int(h));
    const double pxPerHmmX = pixels.width() / (millimetres.width() * 100);
    const double pxPerHmmY = pixels.height() / (millimetres.height() * 100);
    prepared.frame =
        QRectF(frameLeft * pxPerHmmX, frameTop * pxPerHmmY, frameW * pxPerHmmX, frameH * pxPerHmmY);

    // EMF+ drawing takes its device from the header, so its header stays as it is, and the
    // y-up route through libemf2svg's own map mode (which needs the rewritten device) is closed.
    bool emfPlus = false;
    for (qsizetype at = headerSize; at + 16 <= data.size();) {
        const quint32 size = u32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint32(data.size() - at)) break;
        if (u32(data, at) == kComment && size >= 16 && u32(data, at + 12) == kEmfPlusComment) {
            emfPlus = true;
            break;
        }
        at += size;
    }

    QByteArray& out = prepared.emf;
    out.reserve(data.size() + 1024);
    out.append(data.first(headerSize));
    // Bounds and picture size alike (the caller asks libemf2svg for kNeutralExtent square), so
    // libemf2svg's own scale is 1 and its origin 0.
    put32(out, 8, 0);
    put32(out, 12, 0);
    put32(out, 16, kNeutralExtent);
    put32(out, 20, kNeutralExtent);
    // The description is of no use here, and libemf2svg reads it wherever its offset points.
    put32(out, 60, 0);
    put32(out, 64, 0);
    if (!emfPlus) {
        // 100 pixels a millimetre makes libemf2svg's MM_HIMETRIC scale exactly 1.
        put32(out, 72, 100'000);
        put32(out, 76, 100'000);
        put32(out, 80, 1000);
        put32(out, 84, 1000);
    }

    EmfMapping mapping(pixels, millimetres);
    Emf2SvgState emf2svg(!emfPlus);
    quint32 records = 1;
    bool ended = false;
    for (qsizetype at = headerSize; at < data.size() && !ended;) {
        if (data.size() - at < 8) return {};
        const quint32 type = u32(data, at);
        const quint32 size = u32(data, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint32(data.size() - at)) return {};
        const QByteArrayView record = data.sliced(at, size);
        at += size;
        if (size < minimumSize(type)) return {};
        if (isMappingRecord(type)) {
            play(mapping, type, record);
            continue;
        }
        if (type == kSaveDc || type == kRestoreDc) {
            play(mapping, type, record);
            if (type == kRestoreDc) emf2svg.forget();
        } else if (type == kEof) {
            ended = true;
        } else {
            emf2svg.sync(mapping.toDevice(), out, records);
        }
        out.append(record.data(), record.size());
        ++records;
    }
    if (!ended) return {};
    put32(out, 48, quint32(out.size()));
    put32(out, 52, records);
    return prepared;
}

namespace {

// A transform list of SVG ("matrix(...) translate(...) ..."); unknown parts count as identity.
QTransform parseTransform(const QString& text) {
    static const QRegularExpression item(QStringLiteral(R"((\w+)\s*\(([^)]*)\))"));
    static const QRegularExpression separator(QStringLiteral(R"([\s,]+)"));
    QTransform result;
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QList<double> v;
        for (const QString& part : m.captured(2).split(separator, Qt::SkipEmptyParts))
            v.append(part.toDouble());
        const QString name = m.captured(1);
        QTransform t;
        if (name == QLatin1String("matrix") && v.size() == 6) {
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == QLatin1String("translate") && !v.isEmpty()) {
            t.translate(v[0], v.value(1));
        } else if (name == QLatin1String("scale") && !v.isEmpty()) {
            t.scale(v[0], v.size() > 1 ? v[1] : v[0]);
        } else if (name == QLatin1String("rotate") && !v.isEmpty()) {
            t.translate(v.value(1), v.value(2));
            t.rotate(v[0]);
            t.translate(-v.value(1), -v.value(2));
        }
        // Later items apply first to the element's own coordinates.
        result = t * result;
    }
    return result;
}

QString number(double v) { return QString::number(v, 'g', 10); }

void normaliseRect(QXmlStreamAttributes& attributes) {
    const auto flip = [&](QLatin1String position, QLatin1String extent) {
        qsizetype p = -1, e = -1;
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            if (attributes[i].qualifiedName() == position) p = i;
            if (attributes[i].qualifiedName() == extent) e = i;
        }
        if (p < 0 || e < 0) return;
        const double at = attributes[p].value().toDouble();
        const double size = attributes[e].value().toDouble();
        if (size >= 0) return;
        attributes[p] = QXmlStreamAttribute(position, number(at + size));
        attributes[e] = QXmlStreamAttribute(extent, number(-size));
    };
    flip(QLatin1String("x"), QLatin1String("width"));
    flip(QLatin1String("y"), QLatin1String("height"));
}

}  // namespace

QByteArray fitSvgToFrame(const QByteArray& svg, const QRectF& frame, QSize size) {
    if (!(frame.width() > 0 && frame.height() > 0) || size.isEmpty()) return {};
    const double sx = size.width() / frame.width(), sy = size.height() / frame.height();
    const QTransform frameToPicture(sx, 0, 0, sy, -frame.x() * sx, -frame.y() * sy);

    QXmlStreamReader reader(svg);
    reader.setNamespaceProcessing(false);
    QByteArray result;
    QXmlStreamWriter writer(&result);
    std::vector<QTransform> transforms;  // element coordinates to picture pixels, per open element
    bool root = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::EndElement) {
            if (!transforms.empty()) transforms.pop_back();
            writer.writeEndElement();
            continue;
        }
        if (reader.tokenType() != QXmlStreamReader::StartElement) {
            if (reader.tokenType() != QXmlStreamReader::Invalid) writer.writeCurrentToken(reader);
            continue;
        }
        const QTransform parent = transforms.empty() ? frameToPicture : transforms.back();
        QXmlStreamAttributes attributes;
        QString stroke, strokeWidth, transform;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            const QStringView name = a.qualifiedName();
            if (name == QLatin1String("stroke"))
                stroke = a.value().toString();
            else if (name == QLatin1String("stroke-width"))
                strokeWidth = a.value().toString();
            else if (name == QLatin1String("transform"))
                transform = a.value().toString();
            if (root &&
                (name == QLatin1String("width") || name == QLatin1String("height") ||
                 name == QLatin1String("viewBox") || name == QLatin1String("preserveAspectRatio")))
                continue;
            if (name == QLatin1String("stroke") || name == QLatin1String("stroke-width")) continue;
            attributes.append(a);
        }
        // libemf2svg writes a rectangle from its first corner, so one whose corners come in
        // the other order (as in a y-up mapping) gets a negative size, which SVG does not draw.
        if (reader.qualifiedName() == QLatin1String("rect")) normaliseRect(attributes);
        const QTransform own = parseTransform(transform) * parent;
        transforms.push_back(own);
        if (root) {
            attributes.append(QStringLiteral("width"), QString::number(size.width()));
            attributes.append(QStringLiteral("height"), QString::number(size.height()));
            attributes.append(QStringLiteral("viewBox"),
                              QStringLiteral("%1 %2 %3 %4")
                                  .arg(number(frame.x()), number(frame.y()), number(frame.width()),
                                       number(frame.height())));
            attributes.append(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
            root = false;
        }
        if (!stroke.isEmpty()) {
            if (strokeWidth.endsWith(QLatin1String("px"))) {
                // libemf2svg outlines a shape drawn without a pen in its fill colour, which
                // would widen every filled shape by half a pixel on each side.
                stroke = QStringLiteral("none");
                strokeWidth.clear();
            } else if (stroke != QLatin1String("none")) {
                bool ok = false;
                double width = strokeWidth.isEmpty() ? 1.0 : strokeWidth.toDouble(&ok);
                if (strokeWidth.isEmpty()) ok = true;
                // Every pen draws at least one device pixel, whatever the mapping shrinks
                // (unless the mapping flattens everything, which then draws nothing anyway).
                const double scale = std::sqrt(std::abs(own.determinant()));
                const double onPicture = width * scale;
                if (ok && scale > 1e-9 && onPicture > 0 && onPicture < 1) width /= onPicture;
                ok = ok && std::isfinite(width);
                if (ok) strokeWidth = number(width);
            }
            attributes.append(QStringLiteral("stroke"), stroke);
            if (!strokeWidth.isEmpty())
                attributes.append(QStringLiteral("stroke-width"), strokeWidth);
        } else if (!strokeWidth.isEmpty()) {
            attributes.append(QStringLiteral("stroke-width"), strokeWidth);
        }
        writer.writeStartElement(reader.qualifiedName().toString());
        writer.writeAttributes(attributes);
    }
    if (reader.hasError() || root) return {};
    return result;
}

}  // namespace penumbrix::metafile

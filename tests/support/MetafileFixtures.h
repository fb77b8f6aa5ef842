// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QTransform>

// EMF and WMF files built record by record, for pictures whose every pixel is known.
namespace penumbrix::test {

// An EMF recorded on a 96 dpi device (1920 x 1440 pixels, 508 x 381 mm). Its frame measures
// `pixels` at 96 dpi from (0, 0) and its bounds equal the frame unless set; sizes that are
// multiples of 24 pixels give a frame of whole 0.01 mm.
class EmfFile {
  public:
    explicit EmfFile(QSize pixels);

    // Header fields: the frame's origin and extent in 0.01 mm; the bounds in device pixels,
    // both edges inside.
    EmfFile& frame(const QRect& hundredthsOfMm);
    EmfFile& bounds(const QRect& devicePixels);
    EmfFile& device(QSize pixels, QSize millimetres);

    // Records, in the order called.
    EmfFile& mapMode(int mode);
    EmfFile& windowOrg(int x, int y);
    EmfFile& windowExt(int cx, int cy);
    EmfFile& viewportOrg(int x, int y);
    EmfFile& viewportExt(int cx, int cy);
    EmfFile& scaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    EmfFile& worldTransform(const QTransform& t);
    EmfFile& modifyWorldTransform(const QTransform& t, int mode);
    EmfFile& saveDc();
    EmfFile& restoreDc(int which);
    // A solid brush of `colour` and no pen, then a rectangle from (l, t) to (r, b), which
    // without a pen covers l <= x < r, t <= y < b.
    EmfFile& fill(const QRect& logical, QRgb colour);

    // The whole file, header and end record included.
    QByteArray bytes() const;

  private:
    QRect m_frame;
    QRect m_bounds;
    QSize m_devicePixels{1920, 1440};
    QSize m_deviceMillimetres{508, 381};
    QByteArray m_records;
    int m_recordCount = 0;
    int m_handles = 1;
};

// A placeable WMF whose box measures `pixels` at 96 dpi in twips (1440 an inch). The records
// come in the order called; objects take the lowest free index, as the platform gives them.
class WmfFile {
  public:
    explicit WmfFile(QSize pixels);

    // The window, in twips unless the records say otherwise.
    WmfFile& windowOrg(int x, int y);
    WmfFile& windowExt(int cx, int cy);
    // Both, over the whole placeable box.
    WmfFile& windowOverBox();

    int solidBrush(QRgb colour);
    int nullPen();
    WmfFile& select(int object);
    WmfFile& deleteObject(int object);
    // From (l, t) to (r, b), with the selected pen and brush.
    WmfFile& rectangle(const QRect& logical);

    // A region object of bands: each band from `top` to `bottom` covers the given runs of x.
    struct Band {
        int top, bottom;
        QList<std::pair<int, int>> runs;
    };
    int region(const QList<Band>& bands);
    WmfFile& fillRegion(int region, int brush);
    WmfFile& paintRegion(int region);
    WmfFile& frameRegion(int region, int brush, int width, int height);
    WmfFile& selectClipRegion(int region);

    // Header fields as a careless writer fills them (0: as the records need).
    WmfFile& headerMaxRecord(quint32 words);
    WmfFile& headerObjects(int count);

    QByteArray bytes() const;

  private:
    WmfFile& record(int function, const QList<int>& words);
    int takeObject();

    QSize m_pixels;
    QByteArray m_records;
    quint32 m_largest = 3;
    QList<bool> m_objects;  // in use, by index
    quint32 m_headerMaxRecord = 0;
    int m_headerObjects = -1;
};

}  // namespace penumbrix::test

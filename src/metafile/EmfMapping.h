// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

// How an EMF's logical coordinates reach the picture, as the metafile's platform plays an EMF
// into a rectangle: the records' world transform and window/viewport mapping take a point to
// the pixels of the device the file was recorded on (the header's szlDevice, which measures
// szlMillimeters), and the header's frame rectangle (rclFrame, 0.01 mm) in those pixels is
// stretched over the picture. The bounds rectangle (rclBounds) plays no part.
namespace penumbrix::metafile {

// The mapping state of a device context while an EMF plays: map mode, window and viewport
// origins and extents, world transform, and the SaveDC stack.
class EmfMapping {
  public:
    // `devicePixels` measures `deviceMillimetres` (both from the header; positive).
    EmfMapping(QSizeF devicePixels, QSizeF deviceMillimetres);

    void setMapMode(int mode);
    void setWindowOrg(double x, double y);
    void setWindowExt(double cx, double cy);
    void setViewportOrg(double x, double y);
    void setViewportExt(double cx, double cy);
    void scaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void scaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void setWorldTransform(const QTransform& world);
    // `mode`: 1 identity, 2 `xform` first then the current one, 3 the current one first, 4 set.
    void modifyWorldTransform(const QTransform& xform, int mode);
    void save();
    // `which` < 0: the state saved that many levels up; > 0: the state of that SaveDC, counted
    // from the first. Out of range: nothing changes.
    void restore(int which);

    // Logical coordinates to device pixels: the world transform, then the page mapping.
    QTransform toDevice() const;

  private:
    struct State {
        int mode = 1;
        QPointF windowOrg, viewportOrg;
        QSizeF windowExt{1, 1}, viewportExt{1, 1};
        QTransform world;
    };
    bool scalable() const;
    void fixIsotropic();

    QSizeF m_devicePixels;
    QSizeF m_deviceMillimetres;
    State m_state;
    std::vector<State> m_saved;
};

// An EMF made ready for libemf2svg, whose own window and viewport handling is unreliable: the
// mapping records are played here and replaced by world transforms that take every record
// straight to device pixels, and the header is set so that libemf2svg adds no scaling of its own.
struct PreparedEmf {
    QByteArray emf;
    QRectF frame;  // the header's frame in device pixels: the part of the drawing the picture shows
    QSize size;    // the picture's size in pixels at 96 dpi
};

// Empty when `data` is no whole EMF (a record runs past the end, no end record) or its frame
// is empty or absurd.
std::optional<PreparedEmf> prepareEmf(QByteArrayView data);

// libemf2svg's SVG of a prepared EMF, reframed: `frame` fills a picture of `size`, and lines
// are drawn as the platform draws them (at least one pixel wide; none where a shape has no pen).
// Empty when the SVG cannot be read.
QByteArray fitSvgToFrame(const QByteArray& svg, const QRectF& frame, QSize size);

}  // namespace penumbrix::metafile

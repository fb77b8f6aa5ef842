// SPDX-License-Identifier: MIT
#include "decode/MetafileDecoder.h"

#include "decode/InputFamilies.h"
#include "decode/InputFile.h"
#include "metafile/MetafileBridge.h"
#include "render/Canvas.h"

#include <cstring>

namespace penumbrix {

namespace {

// Lends the canvas to the metafile renderer as its raster; the canvas is only sized once the
// renderer reports the image size through begin.
class CanvasTarget : public RasterTarget {
  public:
    CanvasTarget(Canvas& canvas, int margin) : m_canvas(canvas), m_margin(margin) {}
    void begin(QSize imageSize) override {
        m_canvas.reset(imageSize, m_margin);
        // The border is whitened here, before the renderer writes its first row.
        m_canvas.whitenBorder();
    }
    uchar* row(int y) override { return m_canvas.row(y); }

  private:
    Canvas& m_canvas;
    int m_margin;
};

}  // namespace

void decodeMetafile(const InputFamily& family, InputFile& in, int margin, Canvas& canvas,
                    PictureMeta&) {
    CanvasTarget target(canvas, margin);
    // Only a family named exactly "wmf" is drawn as WMF; any other family is drawn as EMF.
    // Metadata is left untouched.
    renderMetafile(in.all(),
                   std::strcmp(family.name, "wmf") == 0 ? MetafileKind::Wmf : MetafileKind::Emf,
                   margin, kMaxCanvasPixels, target);
}

}  // namespace penumbrix

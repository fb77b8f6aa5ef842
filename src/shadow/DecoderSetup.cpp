// SPDX-License-Identifier: MIT
#include "shadow/DecoderSetup.h"

#include "shadow/ImageLoader.h"

#include <QImageReader>

#include <exiv2/error.hpp>

#include <mutex>

namespace penumbrix {

namespace {

thread_local DecodeWarnings* t_current = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (t_current && type != QtDebugMsg && type != QtInfoMsg) {
        DecodeWarnings::raise(msg);
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, msg);
}

// The EXIF library reports damaged metadata on stderr by default; what it cannot read is left
// out of the output, which is all the user needs to know.
void quietExifLog(int, const char*) {}

}  // namespace

void installDecoderSetup() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_previousHandler = qInstallMessageHandler(captureHandler);
        // Qt decodes most formats to 4 bytes a pixel and 16-bit ones to 8.
        constexpr qint64 mb = (kMaxCanvasPixels * 8 + (1 << 20) - 1) >> 20;
        QImageReader::setAllocationLimit(static_cast<int>(mb));
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::LogMsg::setHandler(quietExifLog);
    });
}

DecodeWarnings::DecodeWarnings() : m_outer(t_current) { t_current = this; }

DecodeWarnings::~DecodeWarnings() { t_current = m_outer; }

void DecodeWarnings::raise(const QString& message) {
    if (t_current) t_current->m_warnings.append(message);
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "decode/DecodeSetup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace penumbrix {

namespace {

// The innermost collector on this thread. Each collector keeps the one it replaced in m_outer, so
// nested collectors form a stack.
thread_local DecodeWarnings* t_current = nullptr;
// The handler that was installed before; messages that are not captured go on to it.
QtMessageHandler g_previousHandler = nullptr;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    // Debug and info messages are never captured. Every other type is captured only while a
    // collector lives on this thread.
    if (t_current && type != QtDebugMsg && type != QtInfoMsg) {
        DecodeWarnings::raise(msg);
        return;
    }
    if (g_previousHandler) g_previousHandler(type, context, msg);
}

[[gnu::format(printf, 2, 0)]] QString tiffMessage(const char* module, const char* format,
                                                  va_list args) {
    // vsnprintf cuts a longer message to 511 characters and always ends the text with a
    // terminator.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    return QString::fromUtf8(module ? module : "libtiff") + QStringLiteral(": ") +
           QString::fromUtf8(text);
}

}  // namespace

void routeTiffErrorGlobally(const char* module, const char* format, va_list args) {
    if (t_current) DecodeWarnings::raise(tiffMessage(module, format, args));
}

void routeTiffWarningGlobally(const char* module, const char* format, va_list args) {
    // libjpeg reports a cut or corrupt scan only as a warning and fills the rest with grey.
    if (t_current && module && std::strcmp(module, "JPEGLib") == 0)
        DecodeWarnings::raise(tiffMessage(module, format, args));
}

[[gnu::format(printf, 4, 0)]] int routeTiffError(tiff*, void*, const char* module,
                                                 const char* format, va_list args) {
    routeTiffErrorGlobally(module, format, args);
    // Returning 1 tells libtiff the message was handled.
    return 1;
}

[[gnu::format(printf, 4, 0)]] int routeTiffWarning(tiff*, void*, const char* module,
                                                   const char* format, va_list args) {
    routeTiffWarningGlobally(module, format, args);
    return 1;
}

void installDecodeSetup() {
    static std::once_flag once;
    // call_once keeps a second call from installing the handler again, even one racing from
    // another thread. Installing twice would make captureHandler its own previous handler.
    std::call_once(once, [] { g_previousHandler = qInstallMessageHandler(captureHandler); });
}

DecodeWarnings::DecodeWarnings() : m_outer(t_current) { t_current = this; }

// Restores the outer collector, so collectors must end in the reverse order of their creation, as
// scoped objects do.
DecodeWarnings::~DecodeWarnings() { t_current = m_outer; }

void DecodeWarnings::raise(const QString& message) {
    // Only the innermost collector records the message; outer ones never see it.
    if (t_current) t_current->m_warnings.append(message);
}

}  // namespace penumbrix

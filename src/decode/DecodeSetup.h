// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdarg>

struct tiff;

namespace penumbrix {

// The process-wide set-up the decoders rely on, called once before any picture is loaded
// (installEngineSetup does it for the programs):
// - Qt's message handler is replaced by one that hands warnings raised while a DecodeWarnings
//   lives on the same thread to that object instead of printing them (Qt's code reports
//   damaged data only as a warning);
// Calling it again does nothing.
void installDecodeSetup();

// libtiff's messages: errors go to the DecodeWarnings living on the same thread, warnings only
// those of its JPEG codec (corrupt data, as with JPEG files); the rest are dropped, and nothing
// reaches stderr. The TIFF decoder makes these libtiff's process-wide handlers when it loads
// the library.
[[gnu::format(printf, 2, 0)]] void routeTiffErrorGlobally(const char* module, const char* format,
                                                          va_list args);
[[gnu::format(printf, 2, 0)]] void routeTiffWarningGlobally(const char* module, const char* format,
                                                            va_list args);

// The same routing as libtiff's per-handle handlers (TIFFOpenOptionsSetErrorHandlerExtR and
// ...WarningHandlerExtR; they return 1, handled). The TIFF decoder gives them to every handle it
// opens, so that a library replacing the process-wide handlers cannot divert its messages.
[[gnu::format(printf, 4, 0)]] int routeTiffError(tiff*, void*, const char* module,
                                                 const char* format, va_list args);
[[gnu::format(printf, 4, 0)]] int routeTiffWarning(tiff*, void*, const char* module,
                                                   const char* format, va_list args);

// Collects the warnings that decoders raise on this thread while it lives.
class DecodeWarnings {
  public:
    DecodeWarnings();
    ~DecodeWarnings();
    DecodeWarnings(const DecodeWarnings&) = delete;
    DecodeWarnings& operator=(const DecodeWarnings&) = delete;

    bool any() const { return !m_warnings.isEmpty(); }
    const QStringList& warnings() const { return m_warnings; }
    // Records a warning (decoder libraries with handlers of their own call this).
    static void raise(const QString& message);

  private:
    QStringList m_warnings;
    DecodeWarnings* m_outer;
};

}  // namespace penumbrix

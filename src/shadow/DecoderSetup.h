// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <cstdarg>

struct tiff;

namespace penumbrix {

// The process-wide set-up the decoders rely on. Each program's main (and each test main) calls
// it once, before any picture is loaded:
// - Qt's message handler is replaced by one that hands warnings raised while a DecodeWarnings
//   lives on the same thread to that object instead of printing them (Qt's code reports
//   damaged data only as a warning);
// - the EXIF library's log is silenced: it would print on stderr about damaged metadata;
// - libtiff's error handler hands its errors to the DecodeWarnings living on the same thread,
//   its warning handler only those of its JPEG codec (corrupt data, as with JPEG files); the
//   rest are dropped. Nothing reaches stderr;
// - with glibc, freed blocks of up to 32 MB stay in the heap for the next file rather than
//   going back to the kernel (up to 128 MB of them).
// Calling it again does nothing.
void installDecoderSetup();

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

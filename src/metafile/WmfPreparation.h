// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What libwmf needs to draw a WMF as the metafile's platform draws it.
namespace penumbrix::metafile {

struct PreparedWmf {
    // The file with what libwmf gets wrong put right: the header's largest-record size set to
    // what the records hold and its object count raised to what they need (libwmf refuses a
    // file whose header understates them, as writers of large region records do, where the
    // platform reads on, and allocates whatever a header overstates); each clip region selection
    // followed by an empty clip offset, which is what makes libwmf hand the new clip region to its
    // drawing device; a region selected as an object turned into the clip region selection it
    // stands for; a region frame drawn in its brush's colour (libwmf takes the pen's); a region
    // record in libUEMF's layout (a header one word short, scans counting left-right pairs)
    // rewritten in the format's, which libwmf misreads it for; records that name an object
    // not there (never made, or deleted) left out, as the platform fails them and plays on
    // where libwmf gives up on the file.
    QByteArray wmf;
    // For a placeable file: a WMF of the same headers, the mapping records that come before
    // the first drawing record, and one rectangle over the picture's window (the window the
    // records set, else the placeable header's box). libwmf's drawn extent of it is where the
    // picture lies in libwmf's coordinates. Empty otherwise.
    QByteArray windowProbe;
};

// Empty when the records cannot be walked to the end record: a damaged file.
std::optional<PreparedWmf> prepareWmf(QByteArrayView data);

}  // namespace penumbrix::metafile

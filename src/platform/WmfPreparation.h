// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What libwmf needs to draw a WMF as the metafile's platform draws it.
namespace penumbrix::metafile {

struct PreparedWmf {
    // The file with what libwmf gets wrong about regions put right: the header's largest-record
    // size and object count raised to what the records need (libwmf refuses a file whose
    // header understates them, as writers of large region records do, where the platform
    // reads on); each clip region selection followed by an empty clip offset, which is what
    // makes libwmf hand the new clip region to its drawing device; a region selected as an
    // object turned into the clip region selection it stands for; a region frame drawn in its
    // brush's colour (libwmf takes the pen's). Unchanged when its records cannot be walked.
    QByteArray wmf;
    // For a placeable file: a WMF of the same headers, the mapping records that come before
    // the first drawing record, and one rectangle over the picture's window (the window the
    // records set, else the placeable header's box). libwmf's drawn extent of it is where the
    // picture lies in libwmf's coordinates. Empty otherwise.
    QByteArray windowProbe;
};

PreparedWmf prepareWmf(QByteArrayView data);

}  // namespace penumbrix::metafile

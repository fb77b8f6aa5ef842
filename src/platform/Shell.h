// SPDX-License-Identifier: MIT
#pragma once

#include <QUrl>

namespace penumbrix {

// Hands files, folders and web addresses to the desktop's default handler.
// Always as a URL, never through a shell command line.
class Shell {
  public:
    virtual ~Shell() = default;
    // False when no handler could be started.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace penumbrix

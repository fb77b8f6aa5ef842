// SPDX-License-Identifier: MIT
#include "platform/Shell.h"

#include <QDesktopServices>

namespace penumbrix {

bool QtShell::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace penumbrix

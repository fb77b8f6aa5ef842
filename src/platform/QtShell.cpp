// SPDX-License-Identifier: MIT
#include "platform/QtShell.h"

#include <QDesktopServices>

namespace penumbrix {

bool QtShell::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace penumbrix

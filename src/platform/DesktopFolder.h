// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace penumbrix {

// The user's desktop folder as the desktop environment names it (the XDG desktop folder);
// "" when none can be found.
QString systemDesktopPath();

// The desktop folder with one separator appended, found by `locate` (systemDesktopPath
// when empty). Throws AppError 5 (invalid procedure call or argument) when `locate` finds
// no folder.
QString getDesktopFolder(const std::function<QString()>& locate = {});

}  // namespace penumbrix

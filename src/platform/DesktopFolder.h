// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// Finds the user's desktop folder; tests stand in a fixed answer.
class DesktopLocator {
  public:
    virtual ~DesktopLocator() = default;
    // The desktop folder's path; "" when none can be found.
    virtual QString desktopPath() const = 0;
};

// The desktop folder as the desktop environment names it (the XDG desktop folder).
class SystemDesktopLocator : public DesktopLocator {
  public:
    QString desktopPath() const override;
};

// The desktop folder with one separator appended. Throws AppError 5 (invalid procedure call
// or argument) when `locator` finds no folder.
QString getDesktopFolder(const DesktopLocator& locator);

}  // namespace penumbrix

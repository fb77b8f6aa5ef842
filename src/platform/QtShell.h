// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Shell.h"

namespace penumbrix {

// The desktop's handlers as Qt Gui finds them.
class QtShell : public Shell {
  public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "platform/DesktopSignals.h"

#include <QCoreApplication>

namespace penumbrix {

DesktopSignals& nullDesktopSignals() {
    // A function-local static is built on the first call and lives until exit, so every caller
    // shares this one object.
    static NullDesktopSignals none;
    return none;
}

QString runEndedSummary() {
    return QCoreApplication::translate("DesktopSignals", "Penumbrix: run finished");
}

QString runEndedBody(int written, int reported) {
    // Translation happens before the numbers are filled in, so a translator sees the %1 and %2
    // markers and may move them.
    return QCoreApplication::translate("DesktopSignals", "%1 written, %2 reported")
        .arg(written)
        .arg(reported);
}

}  // namespace penumbrix

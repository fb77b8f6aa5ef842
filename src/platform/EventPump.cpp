// SPDX-License-Identifier: MIT
#include "platform/EventPump.h"

#include <QCoreApplication>

namespace penumbrix {

void QtEventPump::processPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace penumbrix

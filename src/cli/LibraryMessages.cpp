// SPDX-License-Identifier: MIT
#include "cli/LibraryMessages.h"

#include <mutex>

namespace penumbrix {

namespace {

std::mutex g_mutex;
std::function<void(const QString&)> g_show;

}  // namespace

void installLibraryMessageHandler() {
    static std::once_flag once;
    // call_once installs the handler only once, whichever thread calls first and however often
    // this is called.
    std::call_once(once, [] { qInstallMessageHandler(libraryMessageHandler); });
}

void libraryMessageHandler(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // The same mutex the constructor and destructor take, so a message never reaches a `show` that
    // is being replaced or cleared.
    const std::lock_guard lock(g_mutex);
    if (!g_show) return;
    // A null category counts as empty, so the message goes out without a prefix.
    const QLatin1StringView category(context.category ? context.category : "");
    if (category.isEmpty() || category == QLatin1StringView("default"))
        g_show(message);
    else
        g_show(category + QStringLiteral(": ") + message);
}

LibraryMessages::LibraryMessages(std::function<void(const QString&)> show) {
    const std::lock_guard lock(g_mutex);
    g_show = std::move(show);
}

LibraryMessages::~LibraryMessages() {
    const std::lock_guard lock(g_mutex);
    g_show = nullptr;
}

}  // namespace penumbrix

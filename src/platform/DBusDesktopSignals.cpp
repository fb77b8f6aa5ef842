// SPDX-License-Identifier: MIT
#include "platform/DBusDesktopSignals.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace penumbrix {

DBusDesktopSignals::DBusDesktopSignals(const QDBusConnection& bus, const QString& appName,
                                       const QString& desktopEntry, const QString& icon)
    : m_bus(bus), m_appName(appName), m_desktopEntry(desktopEntry), m_icon(icon) {}

void DBusDesktopSignals::runProgress(double fraction) {
    // The value is clamped so out-of-range input still shows a sensible bar, for example 1.3 is
    // sent as 1.0 and -0.2 as 0.
    sendLauncherUpdate(std::clamp(fraction, 0.0, 1.0), true);
}

// Hiding sends progress 0 with the visibility flag off, through the same signal.
void DBusDesktopSignals::runProgressHidden() { sendLauncherUpdate(0.0, false); }

void DBusDesktopSignals::sendLauncherUpdate(double fraction, bool visible) {
    // With no bus connection the update is dropped silently.
    if (!m_bus.isConnected()) return;
    QDBusMessage update = QDBusMessage::createSignal(
        QString::fromLatin1(kLauncherPath), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    const QVariantMap properties{{QStringLiteral("progress"), fraction},
                                 {QStringLiteral("progress-visible"), visible}};
    update << QStringLiteral("application://%1.desktop").arg(m_desktopEntry) << properties;
    m_bus.send(update);
}

void DBusDesktopSignals::runEnded(int written, int reported) {
    if (!m_bus.isConnected()) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), m_desktopEntry}};
    // The arguments are, in order: app name, 0 to ask for a new notification rather than replace
    // one, icon, summary, body, no actions, hints, and -1 to leave the timeout to the server.
    notify << m_appName << quint32(0) << m_icon << runEndedSummary()
           << runEndedBody(written, reported) << QStringList() << hints << qint32(-1);
    // The answer (the notification's number, or an error when no notification service runs
    // and none can be started) is of no use here, so it is not waited for.
    m_bus.send(notify);
}

}  // namespace penumbrix

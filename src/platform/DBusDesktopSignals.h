// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopSignals.h"

#include <QDBusConnection>
#include <QString>

namespace penumbrix {

// The desktop's signals over D-Bus: notifications through org.freedesktop.Notifications, the
// task-bar progress as the com.canonical.Unity.LauncherEntry Update signal that Plasma's task
// manager and docks read. Messages are sent without waiting for an answer, so a slow or
// missing service never holds up the caller; without a connected bus nothing is sent.
class DBusDesktopSignals : public DesktopSignals {
  public:
    // `desktopEntry` is the installed desktop file's name without ".desktop" (it names the
    // task-bar entry and the sender of the notification); `icon` the icon's theme name.
    DBusDesktopSignals(const QDBusConnection& bus, const QString& appName,
                       const QString& desktopEntry, const QString& icon);

    void runProgress(double fraction) override;
    void runProgressHidden() override;
    void runEnded(int written, int reported) override;

    // Where the launcher-entry signal is sent from (any path will do; this one is ours).
    static constexpr char kLauncherPath[] = "/example/penumbrix/LauncherEntry";

  private:
    void sendLauncherUpdate(double fraction, bool visible);

    QDBusConnection m_bus;
    QString m_appName;
    QString m_desktopEntry;
    QString m_icon;
};

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "platform/DBusDesktopSignals.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace penumbrix {
namespace {

// Every wait for the daemon or for a message gives up after 10 seconds.
constexpr int kWaitMs = 10000;

// A notification service and task-bar reader of our own on a private bus: records the Notify
// calls and the launcher-entry updates it hears.
class FakeDesktop : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    // Fields follow the Notify arguments in the same order.
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    struct Update {
        QString appUri;
        QVariantMap properties;
    };
    // Filled from the event loop as calls and signals arrive; tests poll them with
    // QTest::qWaitFor.
    QList<Notification> notifications;
    QList<Update> updates;

  public slots:
    // Exported with ExportAllSlots, this slot answers org.freedesktop.Notifications.Notify; 7 is
    // returned as the notification id.
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        notifications << Notification{appName, replacesId, icon,  summary,
                                      body,    actions,    hints, timeout};
        return 7;
    }
    // Receives the LauncherEntry Update signal once listenToLauncher has connected it.
    void launcherUpdate(const QString& appUri, const QVariantMap& properties) {
        updates << Update{appUri, properties};
    }
};

// One private dbus-daemon serves the whole suite; each test registers the fake afresh, and
// TearDown removes it again.
class DBusDesktopSignalsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        ASSERT_FALSE(daemon.isEmpty()) << "dbus-daemon is missing (Debian package dbus-daemon)";
        // A session bus that starts no services of the machine's own (an installed notification
        // daemon would otherwise be started for the first Notify), so the test's fake is alone.
        s_configDir = new QTemporaryDir;
        ASSERT_TRUE(s_configDir->isValid());
        const QString config = s_configDir->filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The policy lets any connection own any name and receive any message; with no service
        // folders listed, the bus starts nothing on demand.
        file.write(
            R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        file.close();
        s_daemon = new QProcess;
        // --nofork keeps the daemon as this child process so kill stops it; --print-address=1
        // writes its address to standard output.
        s_daemon->start(daemon, {QStringLiteral("--config-file=") + config,
                                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(s_daemon->waitForStarted(kWaitMs));
        while (!s_daemon->canReadLine()) ASSERT_TRUE(s_daemon->waitForReadyRead(kWaitMs));
        s_address = QString::fromUtf8(s_daemon->readLine().trimmed());
        ASSERT_FALSE(s_address.isEmpty());
    }
    static void TearDownTestSuite() {
        // Named connections are dropped before the daemon they point at is killed.
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        if (s_daemon) {
            s_daemon->kill();
            s_daemon->waitForFinished(kWaitMs);
        }
        delete s_daemon;
        s_daemon = nullptr;
        delete s_configDir;
        s_configDir = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(desktopBus().isConnected());
        ASSERT_TRUE(programBus().isConnected());
    }
    // Undoes whatever offerNotifications and listenToLauncher set up, so the next test starts with
    // no service and no listener, as the later-start test checks.
    void TearDown() override {
        desktopBus().unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        desktopBus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        desktopBus().disconnect(QString(), QString::fromLatin1(DBusDesktopSignals::kLauncherPath),
                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &desktop,
                                SLOT(launcherUpdate(QString, QVariantMap)));
    }

    // connectToBus with a name already in use returns that connection, so every call shares one
    // "desktop" connection; the program uses another, so its messages pass through the bus.
    static QDBusConnection desktopBus() {
        return QDBusConnection::connectToBus(s_address, QStringLiteral("desktop"));
    }
    static QDBusConnection programBus() {
        return QDBusConnection::connectToBus(s_address, QStringLiteral("program"));
    }
    void offerNotifications() {
        ASSERT_TRUE(desktopBus().registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                &desktop, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(desktopBus().registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void listenToLauncher() {
        // Listens to Update from any sender on the launcher path.
        ASSERT_TRUE(desktopBus().connect(
            QString(), QString::fromLatin1(DBusDesktopSignals::kLauncherPath),
            QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"), &desktop,
            SLOT(launcherUpdate(QString, QVariantMap))));
        // A round trip on the same connection: the bus has the match rule before anything is
        // sent from the other one.
        desktopBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    }
    DBusDesktopSignals signalsOn(const QDBusConnection& bus) {
        return DBusDesktopSignals(bus, QStringLiteral("Penumbrix"), QStringLiteral("penumbrix"),
                                  QStringLiteral("penumbrix-icon"));
    }

    // A new fake per test, so recorded calls never carry over.
    FakeDesktop desktop;
    static inline QTemporaryDir* s_configDir = nullptr;
    static inline QProcess* s_daemon = nullptr;
    static inline QString s_address;
};

TEST_F(DBusDesktopSignalsTest, RunEndedSendsOneNotificationWithTheCounts) {
    offerNotifications();
    DBusDesktopSignals program = signalsOn(programBus());
    program.runEnded(12, 1);
    // qWaitFor spins the event loop, which lets the desktop connection deliver the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.notifications.isEmpty(); }, kWaitMs));
    ASSERT_EQ(desktop.notifications.size(), 1);
    const FakeDesktop::Notification& n = desktop.notifications.front();
    EXPECT_EQ(n.appName, QStringLiteral("Penumbrix"));
    EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(n.icon, QStringLiteral("penumbrix-icon"));
    EXPECT_EQ(n.summary, QStringLiteral("Penumbrix: run finished"));
    EXPECT_EQ(n.body, QStringLiteral("12 written, 1 reported"));
    EXPECT_TRUE(n.actions.isEmpty());
    EXPECT_EQ(n.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("penumbrix"));
    // -1 leaves the timeout to the server.
    EXPECT_EQ(n.timeout, -1);  // the server's own
}

TEST_F(DBusDesktopSignalsTest, ProgressGoesToTheTaskBarEntryAndIsTakenOff) {
    listenToLauncher();
    DBusDesktopSignals program = signalsOn(programBus());
    program.runProgress(0.25);
    // 1.5 must be clamped to 1.0.
    program.runProgress(1.5);  // never past the whole
    program.runProgressHidden();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.updates.size() >= 3; }, kWaitMs));
    // Exactly three: hiding sends one update and nothing else is sent.
    ASSERT_EQ(desktop.updates.size(), 3);
    const double progress[] = {0.25, 1.0, 0.0};
    const bool visible[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const FakeDesktop::Update& u = desktop.updates[i];
        EXPECT_EQ(u.appUri, QStringLiteral("application://penumbrix.desktop"));
        EXPECT_EQ(u.properties.value(QStringLiteral("progress")).toDouble(), progress[i]);
        EXPECT_EQ(u.properties.value(QStringLiteral("progress-visible")).toBool(), visible[i]);
        // Only progress and progress-visible are sent.
        EXPECT_EQ(u.properties.size(), 2);
    }
}

// A notification service that starts after the program still hears its later runs; a run
// that ended while none was there is not announced.
TEST_F(DBusDesktopSignalsTest, ANotificationServiceStartedLaterHearsLaterRuns) {
    // The service must not be there yet, which also relies on the previous test's TearDown.
    ASSERT_FALSE(programBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.Notifications")));
    DBusDesktopSignals program = signalsOn(programBus());
    program.runEnded(3, 0);
    // A round trip on the same connection: the bus has dealt with the call above.
    programBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"));
    offerNotifications();
    program.runEnded(4, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.notifications.isEmpty(); }, kWaitMs));
    // Only the second run arrives; the first, sent with no service present, is not replayed.
    ASSERT_EQ(desktop.notifications.size(), 1);
    EXPECT_EQ(desktop.notifications.front().body, QStringLiteral("4 written, 2 reported"));
}

// Without a session bus every call returns and sends nothing.
TEST_F(DBusDesktopSignalsTest, WithoutABusNothingIsSent) {
    offerNotifications();
    listenToLauncher();
    // The socket path does not exist, so this connection never connects.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/penumbrix-bus"), QStringLiteral("none"));
    ASSERT_FALSE(none.isConnected());
    DBusDesktopSignals program = signalsOn(none);
    program.runProgress(0.5);
    program.runEnded(1, 0);
    // A marker sent after them on the real bus arrives alone.
    signalsOn(programBus()).runProgressHidden();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.updates.isEmpty(); }, kWaitMs));
    EXPECT_EQ(desktop.updates.size(), 1);
    EXPECT_EQ(desktop.updates.front().properties.value(QStringLiteral("progress-visible")).toBool(),
              false);
    EXPECT_TRUE(desktop.notifications.isEmpty());
    // Drops the failed named connection so the name is free again.
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

}  // namespace
}  // namespace penumbrix

#include "DBusDesktopSignals_test.moc"

// SPDX-License-Identifier: MIT
#include "core/QtSettingsStore.h"
#include "support/PlatformFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::FileSizeLimit;
using test::readAll;
using test::writeAll;

// The test main must set XDG_CONFIG_HOME. The default store then lives at
// <config>/Tarnwick/Penumbrix.conf. Comparing as std::string keeps a failure message readable.
TEST(QtSettingsStore, LivesUnderXdgConfigHomeAsTarnwickPenumbrix) {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty()) << "the test main isolates the store";
    EXPECT_EQ(QtSettingsStore().fileName().toStdString(),
              (config + QStringLiteral("/Tarnwick/Penumbrix.conf")).toStdString());
}

// An absent setting reads as the given default. Saving an empty QString stores an empty value,
// which later reads as empty rather than as the default.
TEST(QtSettingsStore, AbsentReadsTheDefaultEmptyReadsEmptyAndValuesSurviveANewInstance) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    {
        QtSettingsStore store(path);
        EXPECT_EQ(store.getSetting(QStringLiteral("Shadow Width"), settingText(30)),
                  QStringLiteral("30"));
        EXPECT_EQ(store.getSetting(QStringLiteral("Option1"), settingText(false)),
                  QStringLiteral("False"));
        store.saveSetting(QStringLiteral("Shadow Width"), QString());
        // Spaces at both ends, commas, backslashes, quotes and a value shaped like "@Invalid()"
        // must all read back as the same text.
        store.saveSetting(QStringLiteral("Output Folder"), QStringLiteral(" /a b/c, d\\e \"q\" "));
        store.saveSetting(QStringLiteral("Extension"), QStringLiteral("@Invalid()"));
        // The Tarnwick folder does not exist yet, so this write succeeding shows that writing
        // creates the missing folder.
        EXPECT_TRUE(store.lastWriteOk());
    }
    // A restart: another instance on the same file.
    const QtSettingsStore again(path);
    EXPECT_EQ(again.getSetting(QStringLiteral("Shadow Width"), settingText(30)), QString());
    EXPECT_EQ(again.getSetting(QStringLiteral("Output Folder"), QStringLiteral("x")),
              QStringLiteral(" /a b/c, d\\e \"q\" "));
    EXPECT_EQ(again.getSetting(QStringLiteral("Extension"), QStringLiteral("jpg")),
              QStringLiteral("@Invalid()"));
    // The name with its space is one setting, in the Penumbrix section.
    const QByteArray file = readAll(path);
    // The section comes first, a space in a key is written as %20, and an empty value leaves
    // nothing after '='.
    EXPECT_TRUE(file.startsWith("[Penumbrix]\n")) << file.constData();
    EXPECT_TRUE(file.contains("Shadow%20Width=\n")) << file.constData();
}

TEST(QtSettingsStore, HandWrittenValuesReadExactlyAsStored) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Penumbrix.conf"));
    // The same key in another section is ignored. A comma is not split into a list, and "12.5" and
    // "TRUE" stay exactly as written.
    writeAll(path,
             "[Other]\nOutput Folder=/wrong\n"
             "[Penumbrix]\n"
             "Output Folder=/home/me/shots,2024\n"
             "Shadow Width=12.5\n"
             "Option1=TRUE\n"
             "LastFolder=/home/me/no slash\n");
    const QtSettingsStore store(path);
    EXPECT_EQ(store.getSetting(QStringLiteral("Output Folder"), {}),
              QStringLiteral("/home/me/shots,2024"));
    EXPECT_EQ(store.getSetting(QStringLiteral("Shadow Width"), {}), QStringLiteral("12.5"));
    EXPECT_EQ(store.getSetting(QStringLiteral("Option1"), {}), QStringLiteral("TRUE"));
    EXPECT_EQ(store.getSetting(QStringLiteral("LastFolder"), {}),
              QStringLiteral("/home/me/no slash"));
}

// A store kept elsewhere and linked into the configuration folder stays linked.
TEST(QtSettingsStore, ALinkedStoreFileIsWrittenThroughTheLink) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("kept/Penumbrix.conf"));
    QDir().mkpath(dir.filePath(QStringLiteral("kept")));
    writeAll(real, "[Penumbrix]\nShadow Width=9\n");
    QDir().mkpath(dir.filePath(QStringLiteral("Tarnwick")));
    const QString link = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    ASSERT_TRUE(QFile::link(real, link));
    QtSettingsStore store(link);
    store.saveSetting(QStringLiteral("Shadow Width"), QStringLiteral("10"));
    EXPECT_TRUE(store.lastWriteOk());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QtSettingsStore(real).getSetting(QStringLiteral("Shadow Width"), {}),
              QStringLiteral("10"));
    EXPECT_EQ(store.getSetting(QStringLiteral("Shadow Width"), {}), QStringLiteral("10"));
}

// Reading from an absent file creates neither the file nor its folder. Reading from a present file
// changes neither its bytes nor its modification time.
TEST(QtSettingsStore, ReadingNeverWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tarnwick/Penumbrix.conf"));
    const QtSettingsStore store(path);
    store.getSetting(QStringLiteral("Shadow Width"), settingText(30));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tarnwick"))));

    writeAll(path, "[Penumbrix]\nShadow Width=7\n");
    const QDateTime before = QFileInfo(path).lastModified();
    store.getSetting(QStringLiteral("Option2"), settingText(true));
    EXPECT_EQ(readAll(path), QByteArray("[Penumbrix]\nShadow Width=7\n"));
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
}

// While the 1024-byte limit holds, the 4000-character value cannot be written. The write reports
// failure, the file keeps its earlier bytes, and no other file, hidden or not, is left in the
// folder. Once the limit ends, writes succeed again.
TEST(QtSettingsStore, AFailedWriteIsSilentAndKeepsTheStore) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Penumbrix.conf"));
    QtSettingsStore store(path);
    store.saveSetting(QStringLiteral("Shadow Width"), QStringLiteral("20"));
    const QByteArray before = readAll(path);
    {
        // The disk fills up: small files (the lock) still fit, the new store does not.
        const FileSizeLimit full(1024);
        store.saveSetting(QStringLiteral("Output Folder"), QString(4000, QLatin1Char('x')));
    }
    EXPECT_FALSE(store.lastWriteOk());
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Penumbrix.conf")});
    store.saveSetting(QStringLiteral("Shadow Width"), QStringLiteral("21"));
    EXPECT_TRUE(store.lastWriteOk());
    EXPECT_EQ(store.getSetting(QStringLiteral("Shadow Width"), {}), QStringLiteral("21"));

    // A store whose folder cannot exist (a file is in its place).
    writeAll(dir.filePath(QStringLiteral("blocked")), "a file");
    // Here a regular file sits where the store's folder should be. The write fails, reads fall
    // back to the default, and the blocking file keeps its content.
    QtSettingsStore blocked(dir.filePath(QStringLiteral("blocked/Penumbrix.conf")));
    blocked.saveSetting(QStringLiteral("Option1"), QStringLiteral("True"));
    EXPECT_FALSE(blocked.lastWriteOk());
    EXPECT_EQ(blocked.getSetting(QStringLiteral("Option1"), QStringLiteral("False")),
              QStringLiteral("False"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("blocked"))), QByteArray("a file"));
}

// Each write is seen by the next read at once, even when the file keeps its size.
TEST(QtSettingsStore, QuickSuccessiveWritesReadBackExactly) {
    // Fifty rewrites of two-digit values keep the file the same size. Each read must still return
    // the value just written.
    QTemporaryDir dir;
    QtSettingsStore store(dir.filePath(QStringLiteral("Penumbrix.conf")));
    store.saveSetting(QStringLiteral("Output Folder"), QStringLiteral("a,b"));
    for (int i = 10; i < 60; ++i) {
        store.saveSetting(QStringLiteral("Shadow Width"), QString::number(i));
        ASSERT_TRUE(store.lastWriteOk());
        ASSERT_EQ(store.getSetting(QStringLiteral("Shadow Width"), {}), QString::number(i));
    }
    // A value with a comma, written by us, survives every rewrite as the same text.
    EXPECT_EQ(store.getSetting(QStringLiteral("Output Folder"), {}), QStringLiteral("a,b"));
    // No temporary or lock file remains after the rewrites.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Penumbrix.conf")});
}

TEST(QtSettingsStore, AReadOnlyStoreFileIsLeftAlone) {
    // Root can write read-only files, so the refusal cannot be observed and the test is skipped.
    // After the refused write, reads still return the file's 9, not the unsaved 10.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Penumbrix.conf"));
    writeAll(path, "[Penumbrix]\nShadow Width=9\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    QtSettingsStore store(path);
    store.saveSetting(QStringLiteral("Shadow Width"), QStringLiteral("10"));
    EXPECT_FALSE(store.lastWriteOk());
    EXPECT_EQ(store.getSetting(QStringLiteral("Shadow Width"), {}), QStringLiteral("9"));
}

}  // namespace
}  // namespace penumbrix

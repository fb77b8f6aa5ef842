// SPDX-License-Identifier: MIT
#include "encode/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace penumbrix {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
QStringList entries(const QTemporaryDir& dir) { return entries(dir.path()); }

// Every test runs twice: with new files that have no name until they are whole (the usual
// way), and with the hidden names of file systems that have no such files.
class ReplacingFileTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { ReplacingFile::useUnnamedFiles(GetParam()); }
    void TearDown() override { ReplacingFile::useUnnamedFiles(true); }
    bool unnamed() const { return GetParam(); }
};

std::string wayName(const ::testing::TestParamInfo<bool>& way) {
    return way.param ? "Unnamed" : "Named";
}

INSTANTIATE_TEST_SUITE_P(Ways, ReplacingFileTest, ::testing::Values(true, false), wayName);

bool isHiddenNewFile(const QString& name) { return name.startsWith(QStringLiteral(".penumbrix-")); }

// The stages of a commit, taken one at a time as a run spreads them over threads: until the
// last, the target keeps its earlier bytes; each stage fails after a failed one.
TEST_P(ReplacingFileTest, StagesReplaceTheTargetOnlyAtPublish) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.bmp"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    ReplacingFile file(target);
    ASSERT_TRUE(file.open());
    file.device().write("new bytes");
    EXPECT_FALSE(file.publish());  // not finished: refused, and the new file dropped
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("out.bmp")});
    EXPECT_FALSE(file.finish());
    EXPECT_FALSE(file.syncData());

    ReplacingFile second(target);
    ASSERT_TRUE(second.open());
    second.device().write("new bytes");
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(contents(target), QByteArray("old"));
    // Beside the target, a new file shows only where it has to be named.
    const QStringList during = entries(dir);
    ASSERT_EQ(during.size(), unnamed() ? 1 : 2) << during.join(u' ').toStdString();
    if (!unnamed()) {
        EXPECT_TRUE(isHiddenNewFile(during.at(0))) << during.at(0).toStdString();
    }
    ASSERT_TRUE(second.syncData());
    EXPECT_EQ(contents(target), QByteArray("old"));
    ASSERT_TRUE(second.publish());
    EXPECT_EQ(contents(target), QByteArray("new bytes"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("out.bmp")});
}

// A program that ends in the middle of a run leaves none of its unfinished files behind, and
// makes no new one until a run begins again.
TEST_P(ReplacingFileTest, AbandonRemovesEveryFileNotYetPublished) {
    QTemporaryDir dir;
    ReplacingFile writing(dir.filePath(QStringLiteral("a.jpg")));
    ReplacingFile finished(dir.filePath(QStringLiteral("b.jpg")));
    ASSERT_TRUE(writing.open());
    ASSERT_TRUE(finished.open());
    writing.device().write("half");
    finished.device().write("whole");
    ASSERT_TRUE(finished.finish());
    ASSERT_EQ(entries(dir).size(), unnamed() ? 0 : 2);

    ReplacingFile::abandonAll();
    EXPECT_TRUE(entries(dir).isEmpty()) << entries(dir).join(u' ').toStdString();
    ReplacingFile later(dir.filePath(QStringLiteral("c.jpg")));
    EXPECT_FALSE(later.open());
    EXPECT_FALSE(finished.syncData() && finished.publish());
    EXPECT_TRUE(entries(dir).isEmpty());

    ReplacingFile::resumeAfterAbandon();
    ReplacingFile again(dir.filePath(QStringLiteral("c.jpg")));
    ASSERT_TRUE(again.open());
    again.device().write("c");
    EXPECT_TRUE(again.commit());
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("c.jpg")});
}

// A new file whose target is free takes the target's name; one that replaces an earlier output
// keeps that output whole until the rename, and either way nothing else is left.
TEST_P(ReplacingFileTest, NewAndReplacedTargetsLeaveOnlyThemselves) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.jpg"));
    const QString replaced = dir.filePath(QStringLiteral("replaced.jpg"));
    QFile old(replaced);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    for (const QString& target : {fresh, replaced}) {
        ReplacingFile file(target);
        ASSERT_TRUE(file.open());
        file.device().write("bytes of " + target.toUtf8());
        ASSERT_TRUE(file.commit());
        EXPECT_EQ(contents(target), "bytes of " + target.toUtf8());
    }
    EXPECT_EQ(entries(dir),
              (QStringList{QStringLiteral("fresh.jpg"), QStringLiteral("replaced.jpg")}));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(replaced).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The hidden file of a writer that was killed is removed by the next process that writes into
// its folder; that of a process still running is left to it.
TEST(ReplacingFileLeftovers, AKilledWritersFileGoesWithTheNextProcessAndALiveOnesStays) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Dies in the middle of writing, as under SIGKILL: no destructor, no clean-up.
        ReplacingFile::useUnnamedFiles(false);
        ReplacingFile file(folder + QStringLiteral("/a.jpg"));
        const bool opened = file.open();
        if (opened) file.device().write("half");
        if (opened) file.finish();
        ::_exit(opened ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList left = entries(folder);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(isHiddenNewFile(left.at(0))) << left.at(0).toStdString();
    // The same machine's mark with a process that is running: this test's parent.
    QString alive = left.at(0);
    const QStringList parts = alive.split(u'-');
    ASSERT_EQ(parts.size(), 4) << alive.toStdString();
    alive = QStringList{parts[0], parts[1], QString::number(::getppid()), parts[3]}.join(u'-');
    QFile liveFile(folder + u'/' + alive);
    ASSERT_TRUE(liveFile.open(QIODevice::WriteOnly));
    liveFile.close();

    ReplacingFile next(folder + QStringLiteral("/b.jpg"));
    ASSERT_TRUE(next.open());
    next.device().write("b");
    ASSERT_TRUE(next.commit());
    EXPECT_EQ(entries(folder), (QStringList{alive, QStringLiteral("b.jpg")}));
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "encode/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

QStringList entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The stages of a commit, taken one at a time as a run spreads them over threads: until the
// last, the target keeps its earlier bytes; each stage fails after a failed one.
TEST(ReplacingFile, StagesReplaceTheTargetOnlyAtPublish) {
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
    ASSERT_TRUE(second.syncData());
    EXPECT_EQ(contents(target), QByteArray("old"));
    ASSERT_TRUE(second.publish());
    EXPECT_EQ(contents(target), QByteArray("new bytes"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("out.bmp")});
}

// A program that ends in the middle of a run leaves none of its unfinished files behind, and
// makes no new one until a run begins again.
TEST(ReplacingFile, AbandonRemovesEveryFileNotYetPublished) {
    QTemporaryDir dir;
    ReplacingFile writing(dir.filePath(QStringLiteral("a.jpg")));
    ReplacingFile finished(dir.filePath(QStringLiteral("b.jpg")));
    ASSERT_TRUE(writing.open());
    ASSERT_TRUE(finished.open());
    writing.device().write("half");
    finished.device().write("whole");
    ASSERT_TRUE(finished.finish());
    ASSERT_EQ(entries(dir).size(), 2);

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

}  // namespace
}  // namespace penumbrix

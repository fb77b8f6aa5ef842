// SPDX-License-Identifier: MIT
#include "filelist/FileListCommands.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "filelist/FileListModel.h"
#include "support/FakeDialogs.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using RecordingSink = test::RecordingReports;

FileListModel& filled(FileListModel& list, const QStringList& rows) {
    for (const QString& r : rows) list.addFileRow(r);
    return list;
}

const QStringList kThree{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"),
                         QStringLiteral("/c.jpg")};

TEST(RemoveSelectedRowTest, RemovesOnlyWhenIdleAndARowIsSelected) {
    struct Case {
        int selected;
        bool busy;
        QStringList after;
    } const cases[] = {
        {2, false, {QStringLiteral("/a.jpg"), QStringLiteral("/c.jpg")}},
        {3, false, {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")}},
        {2, true, kThree},   // busy: untouched
        {0, false, kThree},  // no selection
    };
    for (const Case& c : cases) {
        FileListModel list;
        removeSelectedRow(filled(list, kThree), c.selected, c.busy);
        EXPECT_EQ(list.rows(), c.after) << "selected " << c.selected << " busy " << c.busy;
    }
    FileListModel empty;
    removeSelectedRow(empty, 1, false);
    EXPECT_EQ(empty.count(), 0);
}

TEST(ClearListTest, ClearsUnlessBusyAndShowsNothing) {
    RecordingSink sink;
    FileListModel list;
    clearListCommand(filled(list, kThree), true, sink);
    EXPECT_EQ(list.rows(), kThree);
    clearListCommand(list, false, sink);
    EXPECT_EQ(list.count(), 0);
    clearListCommand(list, false, sink);  // already empty
    EXPECT_TRUE(sink.reports.isEmpty());
}

TEST(AddFilesFilterTest, DescribesTheNinePatternsAndMatchesAnyCase) {
    const QString filter = addFilesFilter();
    ASSERT_TRUE(filter.startsWith(QString::fromLatin1(kAddFilesDescription) + QLatin1Char(' ')));
    // The patterns, read as a Qt file dialog reads them: the last parenthesised group,
    // split at spaces, each a case-sensitive wildcard.
    const QRegularExpression group(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    const QRegularExpressionMatch m = group.match(filter);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1).trimmed(), QString::fromLatin1(kAddFilesDescription));
    const QStringList patterns = m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_EQ(patterns.size(), 9);
    const auto matches = [&](const QString& name) {
        for (const QString& p : patterns)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    };
    for (const char* name :
         {"x.bmp", "IMG_0001.JPG", "a.Jpeg", "b.DIB", "c.gif", "d.wmf", "e.EMF", "f.ico", "g.Cur"})
        EXPECT_TRUE(matches(QString::fromLatin1(name))) << name;
    for (const char* name : {"x.png", "x.jpg.txt", "jpg", "x.tif"})
        EXPECT_FALSE(matches(QString::fromLatin1(name))) << name;
}

struct OpenCase {
    const char* name;
    QString answer;
    QStringList added;
};

void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class AddImageFilesTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(AddImageFilesTest, AddsTheDialogsAnswerAfterExistingRows) {
    const OpenCase& c = GetParam();
    FileListModel list;
    list.addFileRow(QStringLiteral("/kept.jpg"));
    test::FakeDialogs dialogs;
    dialogs.openAnswers.enqueue({c.answer, 0});
    RecordingSink sink;
    addImageFilesCommand(list, dialogs, sink);
    EXPECT_EQ(list.rows(), QStringList{QStringLiteral("/kept.jpg")} + c.added);
    ASSERT_EQ(dialogs.shown.size(), 1);  // the dialog and nothing else
    EXPECT_EQ(dialogs.shown.front().text, QString::fromLatin1(kAddFilesTitle));
    EXPECT_EQ(dialogs.lastFilter, addFilesFilter());
    EXPECT_TRUE(sink.reports.isEmpty());
}

const QChar kNul(u'\0');

INSTANTIATE_TEST_SUITE_P(
    Shapes, AddImageFilesTest,
    ::testing::Values(
        OpenCase{"cancel", QString(), {}},
        // One part is taken as returned, even a doubled separator or a missing file.
        OpenCase{
            "one", QStringLiteral("/pics//IMG_0001.JPG"), {QStringLiteral("/pics//IMG_0001.JPG")}},
        OpenCase{
            "severalInRoot",
            QStringLiteral("/") + kNul + QStringLiteral("b.jpg") + kNul + QStringLiteral("a.gif"),
            {QStringLiteral("/b.jpg"), QStringLiteral("/a.gif")}},
        OpenCase{"severalInFolder",
                 QStringLiteral("/home/me/pics") + kNul + QStringLiteral("3.bmp") + kNul +
                     QStringLiteral("1.bmp") + kNul + QStringLiteral("2 two.bmp"),
                 {QStringLiteral("/home/me/pics/3.bmp"), QStringLiteral("/home/me/pics/1.bmp"),
                  QStringLiteral("/home/me/pics/2 two.bmp")}},
        // Doubled separators inside the joined path collapse pairwise.
        OpenCase{"doubledInside",
                 QStringLiteral("/mnt//disk/") + kNul + QStringLiteral("x.jpg") + kNul +
                     QStringLiteral("y.jpg"),
                 {QStringLiteral("/mnt/disk/x.jpg"), QStringLiteral("/mnt/disk/y.jpg")}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AddImageFilesTest, TooManyFilesShowsTheMessageAndAddsNothing) {
    FileListModel list;
    test::FakeDialogs dialogs;
    dialogs.openAnswers.enqueue(
        {QStringLiteral("/pics") + kNul + QStringLiteral("a.jpg"), err::kDialogBufferTooSmall});
    RecordingSink sink;
    addImageFilesCommand(list, dialogs, sink);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("You've selected too many files to add.\r\rPlease try "
                                         "adding via the \"Add All\" button.")});
    EXPECT_EQ(dialogs.shown.back().title, QString());  // the application title
    EXPECT_EQ(dialogs.shown.back().icon, MessageIcon::None);
    EXPECT_TRUE(sink.reports.isEmpty());
}

TEST(AddImageFilesTest, OtherDialogErrorsAreReported) {
    FileListModel list;
    test::FakeDialogs dialogs;
    dialogs.openAnswers.enqueue({QString(), err::kInvalidCall});
    RecordingSink sink;
    addImageFilesCommand(list, dialogs, sink);
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_EQ(sink.reports.size(), 1);
    EXPECT_TRUE(sink.reports.front().contains(QString::fromLatin1(loc::kAddFiles)));
}

TEST(AddDroppedPathsTest, FilesAsDroppedAndFoldersToTheTreeAdderInDropOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("first")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("second")));
    const QString file = dir.path() + QStringLiteral("/notes.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString first = dir.path() + QStringLiteral("/first");
    const QString second = dir.path() + QStringLiteral("/second");
    const QString missing = dir.path() + QStringLiteral("//gone.jpg");

    FileListModel list;
    list.addFileRow(file);
    QStringList events;
    addDroppedPaths(list, {first, file, missing, second, file}, [&](const QString& folder) {
        events << QStringLiteral("tree ") + folder;
        list.addFileRow(QStringLiteral("from ") + folder);
    });
    EXPECT_EQ(events,
              QStringList({QStringLiteral("tree ") + first, QStringLiteral("tree ") + second}));
    // A file is listed as dropped: no existence test, no normalising, duplicates allowed.
    EXPECT_EQ(list.rows(), QStringList({file, QStringLiteral("from ") + first, file, missing,
                                        QStringLiteral("from ") + second, file}));
}

}  // namespace
}  // namespace penumbrix

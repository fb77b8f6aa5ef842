// SPDX-License-Identifier: MIT
#include "filelist/FileListCommands.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "decode/InputFamilies.h"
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

// Appends each path in order and returns the same list, so a call can be passed straight in as an
// argument.
FileListModel& filled(FileListModel& list, const QStringList& rows) {
    for (const QString& r : rows) list.addFileRow(r);
    return list;
}

const QStringList kThree{QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg"),
                         QStringLiteral("/c.jpg")};

// Selections count from 1 and 0 means none. Row 2 drops "/b.jpg" and row 3 drops the last row,
// while a busy list or no selection leaves all three rows. An empty list with row 1 "selected"
// stays empty and does not fail.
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

// A busy list keeps its rows and an idle one is cleared. Clearing an already empty list is
// harmless, and none of the three calls sends a report.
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

// One entry of the dialog's filter, read as a Qt file dialog reads it: the description before
// the last parenthesised group, and the patterns in it, split at spaces, each a case-sensitive
// wildcard.
struct FilterEntry {
    QString description;
    QStringList patterns;
    // True if any pattern matches the whole name. wildcardToRegularExpression anchors at both ends
    // by default, so "*.jpg" does not match "x.jpg.txt". Matching is case-sensitive, so an
    // upper-case name matches only when the pattern itself admits both cases.
    bool matches(const QString& name) const {
        for (const QString& p : patterns)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                    .match(name)
                    .hasMatch())
                return true;
        return false;
    }
};

// Entries are split at ";;". The greedy first group takes everything before the final
// parenthesised group, so a description may itself end in "(...)". When the expression fails the
// EXPECT only records it, and the entry gets an empty description and no patterns.
QList<FilterEntry> filterEntries(const QString& filter) {
    QList<FilterEntry> entries;
    const QRegularExpression group(QStringLiteral("^(.*)\\(([^()]*)\\)$"));
    for (const QString& text : filter.split(QStringLiteral(";;"))) {
        const QRegularExpressionMatch m = group.match(text);
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        entries.append(
            {m.captured(1).trimmed(), m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts)});
    }
    return entries;
}

// Names in mixed or upper case must match both lists. "x.heicx", "x.jpg.txt" and a bare "jpg"
// match neither, which checks whole-name matching. The last entry has to match every name.
TEST(AddFilesFilterTest, SupportedFirstThenEveryReadableFormatThenAllFiles) {
    const QList<FilterEntry> entries = filterEntries(addFilesFilter());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].description,
              QStringLiteral("Supported Image Files "
                             "(*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.wmf;*.emf;*.ico;*.cur)"));
    EXPECT_EQ(entries[1].description,
              QStringLiteral("All Readable Image Files (*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;"
                             "*.jfif;*.png;*.ico;*.cur;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;"
                             "*.jxl;*.wmf;*.emf)"));
    EXPECT_EQ(entries[2].description, QStringLiteral("All files (*)"));

    const struct {
        const char* name;
        bool supported, readable;
    } names[] = {
        {"x.bmp", true, true},       {"IMG_0001.JPG", true, true},   {"a.Jpeg", true, true},
        {"b.DIB", true, true},       {"c.gif", true, true},          {"d.wmf", true, true},
        {"e.EMF", true, true},       {"f.ico", true, true},          {"g.Cur", true, true},
        {"scan.PNG", false, true},   {"p.png", false, true},         {"t.tif", false, true},
        {"T.TIFF", false, true},     {"w.WebP", false, true},        {"j.jpe", false, true},
        {"k.JFIF", false, true},     {"IMG_0002.HEIC", false, true}, {"h.heif", false, true},
        {"a.Avif", false, true},     {"z.jxl", false, true},         {"x.heicx", false, false},
        {"x.jpg.txt", false, false}, {"jpg", false, false},          {"notes.txt", false, false},
        {"x.pngx", false, false},
    };
    for (const auto& n : names) {
        const QString name = QString::fromLatin1(n.name);
        EXPECT_EQ(entries[0].matches(name), n.supported) << n.name;
        EXPECT_EQ(entries[1].matches(name), n.readable) << n.name;
        EXPECT_TRUE(entries[2].matches(name)) << n.name;
    }
}

// What an entry says it lists is what it matches.
TEST(AddFilesFilterTest, EachDescriptionNamesExactlyItsPatterns) {
    for (const FilterEntry& e : filterEntries(addFilesFilter())) {
        SCOPED_TRACE(e.description.toStdString());
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(e.description);
        ASSERT_TRUE(shown.hasMatch());
        const QStringList described = shown.captured(1).split(QLatin1Char(';'));
        // Each shown pattern is matched in any letter case, by as many hidden patterns.
        for (const QString& d : described) {
            const QString sample = QString(d).replace(QLatin1Char('*'), QStringLiteral("name"));
            EXPECT_TRUE(e.matches(sample)) << d.toStdString();
            EXPECT_TRUE(e.matches(sample.toUpper())) << d.toStdString();
        }
        EXPECT_EQ(described.size(), e.patterns.size());
    }
}

// Every family the loader recognises can be picked: its name is among the readable extensions.
TEST(AddFilesFilterTest, EveryInputFamilyIsReadable) {
    // value(1) yields an empty entry if there are fewer than two, so a short filter fails the
    // matches check rather than reading out of range.
    const FilterEntry readable = filterEntries(addFilesFilter()).value(1);
    for (const InputFamily& family : inputFamilies()) {
        const QString name = QStringLiteral("picture.") + QString::fromLatin1(family.name);
        EXPECT_TRUE(readable.matches(name)) << family.name;
    }
}

// answer is the string the fake dialog returns; added holds the rows expected after the
// pre-existing "/kept.jpg".
struct OpenCase {
    const char* name;
    QString answer;
    QStringList added;
};

// Gives googletest the case name to print for a parameter, instead of a byte dump.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class AddImageFilesTest : public ::testing::TestWithParam<OpenCase> {};

// The answer comes back with error code 0. The dialog must be the only thing shown, with the
// add-files title and the same filter string, and no report may be raised.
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

// Separates the parts of a multiple-choice answer: the folder first, then each chosen name.
const QChar kNul(u'\0');

// A null answer adds nothing, and a single part is added verbatim. Several parts join the folder
// to each name with one separator, so root "/" does not double it. "/mnt//disk/" loses both its
// inner and trailing doubling. Each case's name becomes its test suffix.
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

// Although the answer carries a folder and a file, the buffer-too-small code adds nothing. It
// shows the fixed message (with "\r\r" line breaks) under an empty title and no icon, and sends no
// report.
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

// Any other dialog error gives exactly one report naming the add-files action, and no message box.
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

// The drop mixes two folders, an existing file given twice and a missing path. The callback stands
// in for the tree adder: it logs each folder and appends a marker row, so the final rows show
// where each folder's work falls in drop order.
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
    // Kept with its doubled separator, to show dropped files are listed without a check or
    // cleanup.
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

// SPDX-License-Identifier: MIT
#include "filelist/SampleFiles.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"
#include "core/QtSettingsStore.h"
#include "filelist/FileListModel.h"
#include "filelist/TextScramble.h"
#include "platform/EventPump.h"
#include "platform/Shell.h"
#include "support/FakeDialogs.h"
#include "support/MemorySettingsStore.h"
#include "support/PlatformFakes.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace penumbrix {
namespace {

using test::RecordingShell;

using RecordingSink = test::RecordingReports;

// A program folder with a Samples folder holding the given files.
class SampleFilesTest : public ::testing::Test {
  protected:
    // Every helper builds its paths under m_dir, so a failed temporary folder stops the test
    // before any file is written.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString programFolder() const { return m_dir.path(); }
    // Joins the folder and name with plain '/' separators, e.g. "<tmp>/Samples/x.jpg", the same
    // form the record is expected to list.
    QString samplePath(const QString& name) const {
        return programFolder() + QStringLiteral("/Samples/") + name;
    }
    // The Samples folder is created even when names is empty, which lets a test tell a missing
    // folder from an empty one. Each file gets one byte of content.
    void makeSamples(const QStringList& names) {
        ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("Samples")));
        for (const QString& name : names) {
            QFile f(samplePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    // Gives the stored record in plain form, the paths joined by '|'. When no Snapshot setting
    // exists, the empty default is what gets unscrambled.
    QString plainRecord() {
        return unscrambleText(settings.getSetting(QStringLiteral("Snapshot"), QString()),
                              QStringLiteral("lanterns"), pump);
    }
    // Runs the load path against the fixture's own model, store, fake dialogs, recording shell and
    // pump, so each of them can be inspected afterwards.
    void load() { addSampleFiles(list, programFolder(), settings, dialogs, shell, pump); }

    QTemporaryDir m_dir;
    FileListModel list;
    test::MemorySettingsStore settings;
    test::FakeDialogs dialogs;
    RecordingShell shell;
    // This pump does nothing; it is passed wherever the code under test lets events run.
    NullEventPump pump;
};

TEST_F(SampleFilesTest, RecordsEachSampleWithNoTrailingSeparator) {
    makeSamples({QStringLiteral("y.bmp"), QStringLiteral("x.jpg")});
    // buildSampleSnapshot writes the Snapshot setting in the fixture's store; plainRecord then
    // reads it back through unscrambleText with the same key.
    buildSampleSnapshot(programFolder(), settings, pump);
    EXPECT_EQ(plainRecord(), samplePath(QStringLiteral("x.jpg")) + QLatin1Char('|') +
                                 samplePath(QStringLiteral("y.bmp")));
    // What is stored is the scrambled form, not the plain paths.
    EXPECT_FALSE(
        settings.values.value(QStringLiteral("Snapshot")).contains(QStringLiteral("Samples")));
}

// The expected list puts the dot file first and 'A.ico' before 'a.ico', and it contains no entry
// for the sub folder. So hidden files are recorded, folders are not, and case does not decide the
// order.
TEST_F(SampleFilesTest, ListsHiddenFilesAndSortsWithoutRegardToCase) {
    makeSamples({QStringLiteral("b.gif"), QStringLiteral(".hidden.jpg"), QStringLiteral("A.ico"),
                 QStringLiteral("a.ico")});
    // A folder inside Samples that must stay out of the record.
    ASSERT_TRUE(QDir(programFolder()).mkpath(QStringLiteral("Samples/sub")));
    buildSampleSnapshot(programFolder(), settings, pump);
    EXPECT_EQ(
        plainRecord().split(QLatin1Char('|')),
        QStringList({samplePath(QStringLiteral(".hidden.jpg")), samplePath(QStringLiteral("A.ico")),
                     samplePath(QStringLiteral("a.ico")), samplePath(QStringLiteral("b.gif"))}));
}

// The first build runs before Samples exists and must make exactly one write, of an empty value.
// The second runs after makeSamples({}) has created an empty folder and must store the same empty
// text.
TEST_F(SampleFilesTest, MissingOrEmptyFolderRecordsAnEmptyText) {
    buildSampleSnapshot(programFolder(), settings, pump);
    EXPECT_EQ(settings.writes, QStringList{QStringLiteral("Snapshot=")});
    makeSamples({});
    buildSampleSnapshot(programFolder(), settings, pump);
    EXPECT_EQ(settings.values.value(QStringLiteral("Snapshot")), QString());
}

// Start-up rebuilds a record that is missing, unreadable or left by a copy that is gone, and
// keeps one whose folder exists even when its files changed.
TEST_F(SampleFilesTest, RecordNeedsBuildingOnlyWhenItsFolderIsGone) {
    makeSamples({QStringLiteral("x.jpg"), QStringLiteral("y.bmp")});
    const QString here = samplePath(QStringLiteral("x.jpg")) + QLatin1Char('|') +
                         samplePath(QStringLiteral("y.bmp"));
    // This path lies under a "moved" folder that is never created.
    const QString gone = programFolder() + QStringLiteral("/moved/Samples/x.jpg");
    // Each case is checked against a fresh store, so no case sees another's setting. The mixed
    // case (gone|here) expects false, so one existing folder in the record is enough to keep it.
    const struct {
        const char* name;
        std::optional<QString> plain;  // the record before scrambling; absent: no setting
        bool needed;
    } cases[] = {
        {"absent", std::nullopt, true},
        {"empty", QString(), true},
        {"its folder exists", here, false},
        {"its files were deleted, the folder is still there",
         samplePath(QStringLiteral("deleted.gif")), false},
        {"only one of its folders is left", gone + QLatin1Char('|') + here, false},
        {"its folder is gone", gone, true},
        {"names no folder", QStringLiteral("False"), true},
        {"too long to unscramble", QString(40000, QLatin1Char('a')), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::MemorySettingsStore store;
        // The 40000-character record is stored as is, because scrambling more than 32767 codes
        // throws an overflow. The check is still expected to answer true for it.
        if (c.plain)
            store.saveSetting(QStringLiteral("Snapshot"),
                              c.plain->size() > 32767
                                  ? *c.plain
                                  : scrambleText(*c.plain, QStringLiteral("lanterns"), pump));
        EXPECT_EQ(sampleSnapshotNeedsBuilding(store, pump), c.needed);
    }
}

// No yes/no answer is queued, so each question is answered No, as the empty shell.opened check
// confirms.
TEST_F(SampleFilesTest, SecondPressAddsNothingNewAndAsksAgain) {
    makeSamples({QStringLiteral("x.jpg"), QStringLiteral("y.bmp")});
    buildSampleSnapshot(programFolder(), settings, pump);
    // A row from outside Samples, added before loading, must stay first; this shows samples are
    // appended after the existing rows.
    list.addFileRow(QStringLiteral("/elsewhere/z.jpg"));
    const QStringList writesBefore = settings.writes;

    load();
    const QStringList expected{QStringLiteral("/elsewhere/z.jpg"),
                               samplePath(QStringLiteral("x.jpg")),
                               samplePath(QStringLiteral("y.bmp"))};
    EXPECT_EQ(list.rows(), expected);
    // On the second load every sample is already listed, so nothing is added, yet the question is
    // shown again.
    load();
    EXPECT_EQ(list.rows(), expected);

    ASSERT_EQ(dialogs.shown.size(), 2);
    for (const auto& shown : dialogs.shown) {
        EXPECT_EQ(shown.kind, QStringLiteral("question"));
        EXPECT_EQ(shown.text, QString::fromLatin1(kSampleQuestion));
    }
    EXPECT_TRUE(shell.opened.isEmpty());       // both answered No
    // writesBefore is taken after the build, so any write made by either load would show up here.
    EXPECT_EQ(settings.writes, writesBefore);  // loading never writes the record
}

// y.bmp is deleted after the record was built, so the record still names it. Load must check each
// path and skip the missing one.
TEST_F(SampleFilesTest, SkipsADeletedSample) {
    makeSamples({QStringLiteral("x.jpg"), QStringLiteral("y.bmp"), QStringLiteral("z.gif")});
    buildSampleSnapshot(programFolder(), settings, pump);
    ASSERT_TRUE(QFile::remove(samplePath(QStringLiteral("y.bmp"))));
    load();
    EXPECT_EQ(list.rows(), QStringList({samplePath(QStringLiteral("x.jpg")),
                                        samplePath(QStringLiteral("z.gif"))}));
}

// Two loads: the first with no Snapshot setting at all, the second with a record naming a folder
// that does not exist. Both add nothing, and the question is counted once per load.
TEST_F(SampleFilesTest, AbsentOrStaleRecordAddsNothingButStillAsks) {
    load();  // absent: reads as "False", which names no file
    EXPECT_EQ(list.count(), 0);
    settings.saveSetting(QStringLiteral("Snapshot"),
                         scrambleText(QStringLiteral("/moved/away/Samples/x.jpg"),
                                      QStringLiteral("lanterns"), pump));
    load();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(dialogs.shown.size(), 2);
}

// One Yes answer is queued. The comparison goes through canonicalPath on both sides, so a link in
// the temporary path does not make equal folders compare unequal.
TEST_F(SampleFilesTest, YesOpensTheSampleFolderAsAFileUrl) {
    makeSamples({QStringLiteral("x.jpg")});
    dialogs.yesNoAnswers.enqueue(true);
    load();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.front().isLocalFile());
    EXPECT_EQ(QDir(shell.opened.front().toLocalFile()).canonicalPath(),
              QDir(programFolder() + QStringLiteral("/Samples")).canonicalPath());
}

// The folder mixes Cyrillic and CJK characters, and the names cover every code from 1 to 127
// except '/' and '|', which would split a path or the record. The value is read back through a
// second store opened on the same file name.
TEST_F(SampleFilesTest, RecordSurvivesTheUsersStoreFile) {
    // Scrambled records hold control codes and Latin-1 letters; the INI file must keep them.
    const QString folder = QString::fromUtf8("/opt/пенумбра/程序");
    QStringList names;
    for (int c = 1; c < 128; ++c)
        if (c != '/' && c != '|') names << QStringLiteral("n") + QChar(c);
    QtSettingsStore store(m_dir.filePath(QStringLiteral("store.conf")));
    const QString record = sampleRecord(folder, names);
    store.saveSetting(QStringLiteral("Snapshot"),
                      scrambleText(record, QStringLiteral("lanterns"), pump));
    QtSettingsStore reopened(store.fileName());
    EXPECT_EQ(unscrambleText(reopened.getSetting(QStringLiteral("Snapshot"), QString()),
                             QStringLiteral("lanterns"), pump),
              record);
}

// The 40000-character value is stored unscrambled. The command must catch the overflow and send
// exactly one report, which starts with the overflow's catalogue text and names the load-samples
// location; no dialog follows.
TEST_F(SampleFilesTest, CommandReportsAFailureWithItsLocation) {
    // A record too long to unscramble fails with an overflow, reported by the command.
    settings.saveSetting(QStringLiteral("Snapshot"), QString(40000, QLatin1Char('a')));
    RecordingSink sink;
    loadSampleFilesCommand(list, programFolder(), settings, dialogs, shell, pump, sink);
    ASSERT_EQ(sink.reports.size(), 1);
    EXPECT_TRUE(sink.reports.front().startsWith(AppError::catalogueText(err::kOverflow)));
    EXPECT_TRUE(sink.reports.front().contains(QString::fromLatin1(loc::kLoadSamples)));
    EXPECT_TRUE(dialogs.shown.isEmpty());  // the command ends at the failure
}

}  // namespace
}  // namespace penumbrix

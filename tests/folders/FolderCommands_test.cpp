// SPDX-License-Identifier: MIT
#include "folders/FolderCommands.h"

#include "core/SettingsStore.h"
#include "filelist/FileListModel.h"
#include "support/FakeDialogs.h"
#include "support/FolderFakes.h"
#include "support/MemorySettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace penumbrix {
namespace {

using test::CountingPump;
using test::FakeDialogs;
using test::FakeFileAttributes;
using test::makeTree;
using test::MemorySettingsStore;
using test::RecordingReports;

// A store whose writes of one setting fail.
class FailingStore : public MemorySettingsStore {
  public:
    // Names the one setting whose writes throw; when it is empty, no setting name matches it.
    QString failing;
    // The throw comes before the base write, so a failed setting is neither stored nor listed in
    // writes.
    void saveSetting(const QString& name, const QString& value) override {
        if (name == failing) throw AppError(err::kPermissionDenied);
        MemorySettingsStore::saveSetting(name, value);
    }
};

class FolderCommandsTest : public ::testing::Test {
  protected:
    // The tree mixes name case, a tilde at the start and at the end of a name, nested folders, a
    // writable dot file and a read-only one (mode 0444).
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        makeTree(root(), {"a.jpg", "b.JPG", "c.png", "README", "~t.jpg", "t~.jpg", "sub/d.jpg",
                          "sub/deeper/e.jpg", ".dot.jpg", ".ro.jpg"});
        ::chmod(QFile::encodeName(root() + "/.ro.jpg").constData(), 0444);
    }
    QString root() const { return m_dir.path(); }

    // The busy callback records every toggle. With busyFails set, it throws only when turning busy
    // on, after recording it, so the later turn-off is still recorded.
    FolderCommandContext context() {
        return {dialogs, settings, pump, reports, files, [this](bool busy) {
                    busyCalls << busy;
                    if (busy && busyFails) throw AppError(err::kInvalidCall);
                }};
    }
    void addAll() {
        FolderCommandContext ctx = context();
        addAllFilesInFolder(list, ctx);
    }
    void chooseOutput() {
        FolderCommandContext ctx = context();
        chooseOutputFolder(ctx, [this](const QString& text) { text2 = text; });
    }
    // Strips the root and its separator, e.g. "<root>/sub/d.jpg" becomes "sub/d.jpg".
    QStringList rows() const {
        QStringList out;
        for (const QString& r : list.rows()) out << r.mid(root().size() + 1);
        return out;
    }

    QTemporaryDir m_dir;
    FakeDialogs dialogs;
    FailingStore settings;
    CountingPump pump;
    RecordingReports reports;
    FakeFileAttributes files;
    FileListModel list;
    QList<bool> busyCalls;
    bool busyFails = false;
    // Starts as "unchanged" so a test can tell that the output text was never set.
    QString text2 = QStringLiteral("unchanged");
};

// With no stored Extension the prompt defaults to "jpg", and the prompt's lines are separated by
// "\r\r".
TEST_F(FolderCommandsTest, AsksWithTheExactPromptAndDefaults) {
    addAll();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, "input");
    EXPECT_EQ(dialogs.shown[0].text,
              "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
              "all doc files, etc.)");
    EXPECT_EQ(dialogs.shown[0].initial, "jpg");
}

// No input answer is queued, so the prompt is cancelled. It was prefilled from the stored "png",
// and nothing is written, made busy or listed.
TEST_F(FolderCommandsTest, CancelledInputStopsBeforeAnything) {
    settings.values.insert("Extension", "png");
    addAll();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].initial, "png");
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_TRUE(busyCalls.isEmpty());
    EXPECT_EQ(list.count(), 0);
}

// The extension is stored as soon as the input is answered, before the folder picker opens.
// Cancelling the picker therefore keeps that single write, and the picker starts at the stored
// LastFolder.
TEST_F(FolderCommandsTest, CancelledPickerKeepsTheNewExtensionOnly) {
    settings.values.insert("LastFolder", "/earlier");
    dialogs.inputAnswers << "txt";
    addAll();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[1].kind, "folder");
    EXPECT_EQ(dialogs.shown[1].text, "Please select folder:");
    EXPECT_EQ(dialogs.shown[1].initial, "/earlier");
    EXPECT_EQ(settings.writes, QStringList{"Extension=txt"});
    EXPECT_TRUE(busyCalls.isEmpty());
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(reports.reports.isEmpty());
}

// Expected rows leave out "~t.jpg" (leading tilde) and the writable ".dot.jpg", but keep "b.JPG",
// so extensions match without regard to case. Root files come before sub-folder files. The pump
// hook checks that the last busy toggle was on each time events run.
TEST_F(FolderCommandsTest, AddsMatchingFilesFolderByFolderUnderTheHourglass) {
    dialogs.inputAnswers << "jpg";
    dialogs.folderAnswers << root();
    pump.onPump = [this] { EXPECT_TRUE(!busyCalls.isEmpty() && busyCalls.last()); };
    addAll();
    EXPECT_EQ(rows(), (QStringList{".ro.jpg", "a.jpg", "b.JPG", "t~.jpg", "sub/d.jpg",
                                   "sub/deeper/e.jpg"}));
    EXPECT_EQ(settings.writes, (QStringList{"Extension=jpg", "LastFolder=" + root()}));
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));
    EXPECT_GT(pump.calls, 0);
    EXPECT_TRUE(reports.reports.isEmpty());

    // The next run starts from the stored answers and lists everything again.
    dialogs.inputAnswers << "jpg";
    // The second run adds the same six files again, giving 12 rows, so this command does not drop
    // paths already listed.
    dialogs.folderAnswers << root();
    addAll();
    EXPECT_EQ(dialogs.shown[2].initial, "jpg");
    EXPECT_EQ(dialogs.shown[3].initial, root());
    EXPECT_EQ(list.count(), 12);
}

// "*" also takes "c.png" and "README", which has no extension; the tilde-prefixed and writable dot
// files are still left out.
TEST_F(FolderCommandsTest, StarListsEveryFileButTildeNamesAndWritableDotFiles) {
    dialogs.inputAnswers << "*";
    dialogs.folderAnswers << root();
    addAll();
    EXPECT_EQ(rows(), (QStringList{".ro.jpg", "a.jpg", "b.JPG", "c.png", "README", "t~.jpg",
                                   "sub/d.jpg", "sub/deeper/e.jpg"}));
    EXPECT_EQ(settings.values.value("Extension"), "*");
}

// The extension is stored with its typed dot. No file matches it, and no message is shown for the
// empty result.
TEST_F(FolderCommandsTest, ATypedLeadingDotIsKeptAndMatchesNothingOrdinary) {
    dialogs.inputAnswers << ".jpg";
    dialogs.folderAnswers << root();
    addAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(settings.values.value("Extension"), ".jpg");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// The run is set to fail at two points: the LastFolder write and turning busy on. The third
// failure, on a.jpg, lies outside the chosen sub folder and does not occur in this run. Each
// failure gets its own report with its step label, and the files in sub are still listed.
// busyCalls still ends with false.
TEST_F(FolderCommandsTest, FailingStepsAreReportedWithTheirLabelsAndTheRunGoesOn) {
    settings.failing = "LastFolder";
    busyFails = true;
    files.wordFailures.insert(root() + "/a.jpg", err::kPermissionDenied);
    dialogs.inputAnswers << "jpg";
    dialogs.folderAnswers << root() + "/sub";
    addAll();
    const QString location = QString::fromLatin1(loc::kAddAll);
    ASSERT_EQ(reports.reports.size(), 2);
    EXPECT_TRUE(reports.reports[0].startsWith("Permission denied\r\n" + location + "at line 334"));
    EXPECT_TRUE(reports.reports[1].contains(location + "at line 114\r\r"));
    EXPECT_EQ(rows(), (QStringList{"sub/d.jpg", "sub/deeper/e.jpg"}));
    EXPECT_EQ(busyCalls, (QList<bool>{true, false}));

    // A file whose attributes cannot be read is reported under 134 and skipped.
    reports.reports.clear();
    // The second run scans the root, so a.jpg's failing attribute read is reached. It yields the
    // only report, and only that file is skipped.
    busyFails = false;
    settings.failing.clear();
    dialogs.inputAnswers << "jpg";
    dialogs.folderAnswers << root();
    list.clearRows();
    addAll();
    ASSERT_EQ(reports.reports.size(), 1);
    EXPECT_TRUE(reports.reports[0].contains(location + "at line 134\r\r"));
    EXPECT_FALSE(list.listHasPath(root() + "/a.jpg"));
    EXPECT_TRUE(list.listHasPath(root() + "/b.JPG"));
}

// With no folder answer queued, the picker is cancelled. It had opened at the stored
// LastFolderDot.
TEST_F(FolderCommandsTest, OutputFolderCancelChangesNothing) {
    settings.values.insert("LastFolderDot", "/before");
    chooseOutput();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].text, "Please select folder:");
    EXPECT_EQ(dialogs.shown[0].initial, "/before");
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_EQ(text2, "unchanged");
}

// "/data/out" gets a '/' appended, while "/" already ends with one and is shown unchanged. The
// second picker opens at the first stored choice.
TEST_F(FolderCommandsTest, OutputFolderStoresTheChoiceAndShowsItWithASeparator) {
    dialogs.folderAnswers << "/data/out"
                          << "/";
    chooseOutput();
    EXPECT_EQ(settings.values.value("LastFolderDot"), "/data/out");
    EXPECT_EQ(text2, "/data/out/");
    chooseOutput();
    EXPECT_EQ(dialogs.shown[1].initial, "/data/out");
    EXPECT_EQ(settings.values.value("LastFolderDot"), "/");
    EXPECT_EQ(text2, "/");
    EXPECT_TRUE(reports.reports.isEmpty());
}

// The failed write is reported under the output-folder location, and the text is still set. With
// "/" chosen, the shown text comes out as "//".
TEST_F(FolderCommandsTest, OutputFolderStoreFailureIsReportedAndTheTextStillSet) {
    settings.failing = "LastFolderDot";
    dialogs.folderAnswers << "/";
    chooseOutput();
    ASSERT_EQ(reports.reports.size(), 1);
    EXPECT_TRUE(
        reports.reports[0].contains(QString::fromLatin1(loc::kOutputFolder) + "at line 104\r\r"));
    // The failed test takes its guarded branch: the separator is added.
    EXPECT_EQ(text2, "//");
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "folders/FolderScan.h"

#include "support/FolderFakes.h"

#include <QTemporaryDir>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace penumbrix {
namespace {

using test::CountingPump;
using test::FakeFileAttributes;
using test::makeTree;
using test::RecordingReports;

// Each test works in its own temporary root.
class FolderScanTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // The root ends with '/', so relative entries such as "R/" are appended directly.
    QString root() const { return m_dir.path() + u'/'; }

    // Scans `relative` folders (beneath the temporary root) and returns the result with
    // the root prefix removed, so expectations read as the tree is drawn.
    QStringList scan(const QStringList& relative, bool recurse = true, ScanNotes* notes = nullptr) {
        // Given entries become absolute paths. getSubDirectories2016 grows the list in place, and
        // the root prefix is stripped afterwards.
        FolderList list;
        for (const QString& r : relative) list.append(root() + r);
        // notes may be null, in which case nothing is told of left-out folders.
        FolderScanContext ctx{pump, reports, files, notes};
        getSubDirectories2016(list, recurse, ctx);
        QStringList out;
        for (const QString& p : list.paths())
            out << (p.startsWith(root()) ? p.mid(root().size()) : p);
        return out;
    }

    QTemporaryDir m_dir;
    CountingPump pump;
    RecordingReports reports;
    FakeFileAttributes files;
};

// The whole first level (A, B) comes before the second (A1, A2, B1), which comes before X. Files
// never appear, and every entry ends with '/'.
TEST_F(FolderScanTest, ListsTheTreeBreadthFirstInNameOrder) {
    // Created out of order, so the listing order has to come from the sort.
    makeTree(root(), {"R/B/B1/", "R/A/A2/", "R/A/A1/X/", "R/A/A1/x.jpg", "R/file.jpg"});
    EXPECT_EQ(scan({"R/"}),
              (QStringList{"R/", "R/A/", "R/B/", "R/A/A1/", "R/A/A2/", "R/B/B1/", "R/A/A1/X/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// Expected order is a, B, b, C: case is ignored first, and the uppercase B goes before b.
TEST_F(FolderScanTest, SortsNamesIgnoringCaseWithExactTiesLast) {
    makeTree(root(), {"R/b/", "R/C/", "R/a/", "R/B/"});
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/a/", "R/B/", "R/b/", "R/C/"}));
}

// Without recurse, only the children of the given folders are added.
TEST_F(FolderScanTest, WithoutRecurseGathersOnlyTheFirstLevel) {
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    EXPECT_EQ(scan({"R/"}, false), (QStringList{"R/", "R/A/", "R/B/"}));
}

// Both given folders come first, then both first levels, then the deeper ones, P's before Q's at
// each level.
TEST_F(FolderScanTest, TwoFoldersGiveBothFirstLevelsBeforeAnyDeeperOne) {
    makeTree(root(), {"P/P1/P11/", "Q/Q1/Q11/"});
    EXPECT_EQ(scan({"P/", "Q/"}),
              (QStringList{"P/", "Q/", "P/P1/", "Q/Q1/", "P/P1/P11/", "Q/Q1/Q11/"}));
}

// An empty folder, a missing path and a file given with a trailing '/' all stay exactly as given,
// with no report.
TEST_F(FolderScanTest, EmptyMissingAndFileEntriesStayAsGiven) {
    makeTree(root(), {"E/", "f.txt"});
    EXPECT_EQ(scan({"E/"}), QStringList{"E/"});
    EXPECT_EQ(scan({"missing/", "f.txt/"}), (QStringList{"missing/", "f.txt/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// word is the attribute value the fake returns for R/S, root marks R/S as a root, and scanned says
// whether R/S and its child are expected.
struct FilterCase {
    const char* label;
    int word;
    bool root;
    bool scanned;
};

class FolderFilterTest : public FolderScanTest, public ::testing::WithParamInterface<FilterCase> {};

// R/Z is always listed, while R/S and its child T appear or vanish together.
TEST_P(FolderFilterTest, DecidesWhetherASubFolderIsListedAndDescended) {
    const FilterCase c = GetParam();
    makeTree(root(), {"R/S/T/", "R/Z/"});
    files.words.insert(root() + "R/S", c.word);
    if (c.root) files.roots.insert(root() + "R/S");
    const QStringList expected =
        c.scanned ? QStringList{"R/", "R/S/", "R/Z/", "R/S/T/"} : QStringList{"R/", "R/Z/"};
    EXPECT_EQ(scan({"R/"}), expected) << c.label;
}

// Among these cases, only the "hidden system" and "hidden system link" values leave a folder out,
// and marking the folder as a root keeps it even then.
INSTANTIATE_TEST_SUITE_P(Words, FolderFilterTest,
                         ::testing::Values(FilterCase{"hidden system", 22, false, false},
                                           FilterCase{"hidden system link", 1046, false, false},
                                           FilterCase{"hidden system read-only", 23, false, true},
                                           FilterCase{"hidden only", 2, false, true},
                                           FilterCase{"hidden folder", 18, false, true},
                                           FilterCase{"hidden system archive", 54, false, true},
                                           FilterCase{"root with hidden system", 22, true, true},
                                           FilterCase{"root with hidden system link", 1046, true,
                                                      true}));

// The given folder stays in the list, but none of its sub-folders is gathered.
TEST_F(FolderScanTest, AGivenFolderFailingTheFilterStaysButIsNotScanned) {
    makeTree(root(), {"R/A/"});
    files.words.insert(root() + "R", 22);
    EXPECT_EQ(scan({"R/"}), QStringList{"R/"});
}

// Kept: "ok" and "café". Dropped along with their "in" children: names with a control code, DEL, a
// C1 code, '?', or bytes that are not valid UTF-8.
TEST_F(FolderScanTest, UnsafeNamesAreSkippedWithTheirSubtree) {
    makeTree(root(), {"R/ok/", "R/caf\u00e9/", "R/ctl\u0001/in/", "R/del\u007f/in/",
                      "R/c1\u0085/in/", "R/q?m/in/"});
    // A name whose bytes are not valid UTF-8.
    const QByteArray raw = QFile::encodeName(root() + "R/") + "bad\xff";
    // This folder is made from raw bytes, since its name has no QString form.
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((raw + "/in").constData(), 0755), 0);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/caf\u00e9/", "R/ok/"}));
    // Qt cannot name it to remove it with the rest of the temporary folder.
    ::rmdir((raw + "/in").constData());
    ::rmdir(raw.constData());
}

// Lengths count the trailing '/'. The 259-character folder is descended; the 260-character one is
// listed but its child is not. With a 20-character root, at259 holds 238 'a's: 20 + 238 + 1 = 259.
TEST_F(FolderScanTest, PathsOf260CharactersAreKeptButNotDescended) {
    const int base = static_cast<int>(root().size());
    ASSERT_LT(base, 200);
    // Entry lengths include the trailing separator.
    const QString at259 = QString(259 - base - 1, u'a');
    const QString at260 = QString(260 - base - 1, u'b');
    makeTree(root(), {at259 + "/c/", at260 + "/c/"});
    ASSERT_EQ((root() + at259 + u'/').size(), 259);
    ASSERT_EQ((root() + at260 + u'/').size(), 260);
    EXPECT_EQ(scan({at259 + u'/'}), (QStringList{at259 + u'/', at259 + "/c/"}));
    EXPECT_EQ(scan({at260 + u'/'}), QStringList{at260 + u'/'});
}

// Every link points at a folder the scan reaches anyway, so no link entry appears and A1 is listed
// once.
TEST_F(FolderScanTest, LinksCannotMultiplyTheScan) {
    makeTree(root(), {"R/A/A1/", "R/B/"});
    // A link back up the tree, a link to itself, and two links to one folder.
    ASSERT_EQ(::symlink("..", QFile::encodeName(root() + "R/A/up").constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(root() + "R/A/self").constData()), 0);
    ASSERT_EQ(::symlink("../A/A1", QFile::encodeName(root() + "R/B/toA1").constData()), 0);
    ASSERT_EQ(::symlink("../A/A1", QFile::encodeName(root() + "R/B/toA1again").constData()), 0);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/", "R/B/", "R/A/A1/"}));
}

// A link to a folder not otherwise reached is listed under the link's own name, and its contents
// are scanned beneath that name.
TEST_F(FolderScanTest, ALinkToAFolderNotReachedOtherwiseIsScanned) {
    makeTree(root(), {"R/", "Elsewhere/E1/"});
    ASSERT_EQ(::symlink("../Elsewhere", QFile::encodeName(root() + "R/L").constData()), 0);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/L/", "R/L/E1/"}));
}

// The fifo is not listed as a folder.
TEST_F(FolderScanTest, FifosAmongFoldersAreNotFolders) {
    makeTree(root(), {"R/A/"});
    ASSERT_EQ(::mkfifo(QFile::encodeName(root() + "R/pipe").constData(), 0644), 0);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/"}));
}

// Root can list a folder of mode 000, so the test is skipped for root. An unreadable sub-folder
// drops out with its subtree, and an unreadable given folder leaves an empty list, with no report
// either way. Each mode is restored so the temporary folder can be removed.
TEST_F(FolderScanTest, UnreadableFoldersAreLeftOutAndAGivenOneIsRemoved) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which can list a folder of mode 000; the same rule "
                        "is exercised through injected failures in SkipRule* below";
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    const QByteArray a = QFile::encodeName(root() + "R/A");
    ASSERT_EQ(::chmod(a.constData(), 0), 0);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/B/", "R/B/B1/"}));
    ::chmod(a.constData(), 0755);

    const QByteArray r = QFile::encodeName(root() + "R");
    ASSERT_EQ(::chmod(r.constData(), 0), 0);
    EXPECT_TRUE(scan({"R/"}).isEmpty());
    ::chmod(r.constData(), 0755);
    EXPECT_TRUE(reports.reports.isEmpty());
}

// An injected permission failure on listing R/A removes A and keeps A1 out.
TEST_F(FolderScanTest, SkipRuleRemovesAnUnreadableSubFolderWithItsSubtree) {
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    files.listFailures.insert(root() + "R/A", err::kPermissionDenied);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/B/", "R/B/B1/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// A path-not-found failure on the given R removes it. With Q after it, the walk continues with Q.
TEST_F(FolderScanTest, SkipRuleRemovesAnUnreadableGivenFolder) {
    makeTree(root(), {"R/A/", "Q/"});
    files.listFailures.insert(root() + "R", err::kPathNotFound);
    EXPECT_TRUE(scan({"R/"}).isEmpty());
    // The walk goes on with the entry after the removed one.
    EXPECT_EQ(scan({"R/", "Q/"}), QStringList{"Q/"});
    EXPECT_TRUE(reports.reports.isEmpty());
}

// An error other than permission or path-not-found keeps A in the list, but its child A1 is never
// gathered.
TEST_F(FolderScanTest, SkipRuleKeepsTheFolderForOtherErrorsButAbandonsItsSubFolders) {
    makeTree(root(), {"R/A/A1/", "R/B/"});
    files.listFailures.insert(root() + "R/A", err::kInvalidCall);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/", "R/B/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// A yields one name, A1, before its listing fails. A is removed, but A1 is kept in its place in
// the second level, ahead of B1.
TEST_F(FolderScanTest, SkipRuleKeepsNamesGatheredBeforeTheFailure) {
    makeTree(root(), {"R/A/A1/", "R/A/A2/", "R/B/B1/"});
    files.listFailures.insert(root() + "R/A", err::kPermissionDenied);
    files.listFailAfter.insert(root() + "R/A", 1);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/B/", "R/A/A1/", "R/B/B1/"}));
}

// A path-not-found failure reading B's filter word drops B and B1 without a report.
TEST_F(FolderScanTest, SkipRuleCoversAFilterFailureOnceAFolderHasPassed) {
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    files.wordFailures.insert(root() + "R/B", err::kPathNotFound);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/", "R/A/A1/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// The first report starts with the error's text, then "\r\n", then the location and the step
// label. B and B1 are unaffected.
TEST_F(FolderScanTest, ReportRuleBeforeTheFirstPassAndInTheSecondPass) {
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    // A is the first entry of the deeper level: its failing filter is reported (116) and
    // it is not descended; copying it up fails the same way (158) and copies it anyway.
    files.wordFailures.insert(root() + "R/A", err::kInvalidCall);
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/", "R/B/", "R/B/B1/"}));
    const QString location = QString::fromLatin1(loc::kFolderScan);
    ASSERT_EQ(reports.reports.size(), 2);
    EXPECT_TRUE(reports.reports[0].startsWith("Invalid procedure call or argument\r\n" + location +
                                              "at line 116\r\r"));
    EXPECT_TRUE(reports.reports[1].contains(location + "at line 158\r\r"));
}

TEST_F(FolderScanTest, LetsEventsRunAfterEachOpenPerSubFolderAndPerCopiedFolder) {
    makeTree(root(), {"R/A/A1/", "R/B/"});
    scan({"R/"});
    // Opened R, A, B, A1; sub-folders A, B, A1; copied: A1 one level up, then A, B and
    // A1 again into the caller's list.
    EXPECT_EQ(pump.calls, 4 + 3 + 1 + 3);
}

// The first event run deletes R/B. B and B1 then drop out without a report, while A's branch is
// listed in full.
TEST_F(FolderScanTest, AFolderDeletedWhileEventsRunIsDroppedQuietly) {
    makeTree(root(), {"R/A/A1/", "R/B/B1/"});
    pump.onPump = [this] { QDir(root() + "R/B").removeRecursively(); };
    EXPECT_EQ(scan({"R/"}), (QStringList{"R/", "R/A/", "R/A/A1/"}));
    EXPECT_TRUE(reports.reports.isEmpty());
}

// Each folder left out, as "folder: why", relative to the root.
class NoteRecorder : public ScanNotes {
  public:
    // The root is stripped from each folder so the notes read relative to it.
    explicit NoteRecorder(QString root) : m_root(std::move(root)) {}
    // Picks the word by the enum's underlying value, so the array order must follow LeftOut's
    // order. Only Unreadable adds the error number.
    void leftOut(const QString& folder, LeftOut why, int error) override {
        static const char* const names[] = {"deep", "name", "system", "unreadable"};
        QString line = folder.mid(m_root.size()) + QStringLiteral(": ") +
                       QLatin1String(names[static_cast<int>(why)]);
        if (why == LeftOut::Unreadable) line += QStringLiteral(" %1").arg(error);
        notes << line;
    }
    QStringList notes;

  private:
    QString m_root;
};

// Whoever listens hears of every folder the scan leaves out, and the scan itself is the same.
TEST_F(FolderScanTest, TellsOfEachFolderItLeavesOut) {
    const int base = static_cast<int>(root().size());
    ASSERT_LT(base, 200);
    const QString deep = QString(260 - base - 1, u'd');  // "deep/" is 260 characters long
    // "shallow/" is 258 characters, so its child "dd/" makes 261, past the limit, and is noted as
    // deep.
    const QString shallow = QString(258 - base - 1, u's');
    const struct {
        const char* name;
        QStringList tree;
        QStringList given;
        std::function<void(FakeFileAttributes&)> arrange;
        QStringList notes;
    } cases[] = {
        {"nothing left out", {"R/A/A1/", "R/B/"}, {"R/"}, {}, {}},
        {"a deep folder with sub-folders", {deep + "/c/x/"}, {deep + u'/'}, {}, {deep + ": deep"}},
        {"a deep folder without any", {deep + "/f.png"}, {deep + u'/'}, {}, {}},
        {"a sub-folder past the limit",
         {shallow + "/dd/e/"},
         {shallow + u'/'},
         {},
         {shallow + "/dd: deep"}},
        {"unsafe names",
         {"R/ok/", "R/ctl\u0001/in/", "R/q?m/"},
         {"R/"},
         {},
         {"R/ctl\u0001: name", "R/q?m: name"}},
        {"a hidden system folder",
         {"R/S/T/", "R/Z/"},
         {"R/"},
         [this](FakeFileAttributes& f) { f.words.insert(root() + "R/S", 22); },
         {"R/S: system"}},
        {"an unreadable sub-folder",
         {"R/A/A1/", "R/B/"},
         {"R/"},
         [this](FakeFileAttributes& f) {
             f.listFailures.insert(root() + "R/A", err::kPermissionDenied);
         },
         {QStringLiteral("R/A: unreadable %1").arg(err::kPermissionDenied)}},
        {"an unreadable given folder",
         {"R/A/"},
         {"R/"},
         [this](FakeFileAttributes& f) {
             f.listFailures.insert(root() + "R", err::kPermissionDenied);
         },
         {QStringLiteral("R: unreadable %1").arg(err::kPermissionDenied)}},
        {"a folder read in part",
         {"R/A/A1/", "R/A/A2/"},
         {"R/"},
         [this](FakeFileAttributes& f) {
             f.listFailures.insert(root() + "R/A", err::kInvalidCall);
             f.listFailAfter.insert(root() + "R/A", 1);
         },
         {QStringLiteral("R/A: unreadable %1").arg(err::kInvalidCall)}},
        {"a folder that vanished",
         {"R/A/A1/", "R/B/"},
         {"R/"},
         [this](FakeFileAttributes& f) {
             f.listFailures.insert(root() + "R/A", err::kPathNotFound);
         },
         {}},
    };
    // Each case rebuilds the tree from nothing and resets the fake. It scans once without a
    // listener and once with one, and both results must agree.
    for (const auto& c : cases) {
        // removeRecursively removes the root itself, hence the mkpath that follows.
        QDir(root()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root()));
        makeTree(root(), c.tree);
        files = FakeFileAttributes();
        if (c.arrange) c.arrange(files);
        const QStringList silent = scan(c.given);
        NoteRecorder notes(root());
        EXPECT_EQ(scan(c.given, true, &notes), silent) << c.name;
        EXPECT_EQ(notes.notes, c.notes) << c.name;
    }
    EXPECT_TRUE(reports.reports.isEmpty());
}

struct NameCase {
    const char16_t* name;
    bool unsafe;
};

// Unsafe: tab and other codes below 0x20, DEL, the range 0x80 to 0x9F, '?', and a lone surrogate.
// Safe: the empty name, letters, spaces, '~' and the no-break space 0xA0.
TEST(HasUnsafeNameChars, Table) {
    const QString loneSurrogate(QChar(static_cast<char16_t>(0xDCFF)));
    const NameCase cases[] = {
        {u"", false},         {u"plain", false}, {u"caf\u00e9", false}, {u"\u4e2d\u6587", false},
        {u"sp ace", false},   {u"~", false},     {u"tab\t", true},      {u"\u001f", true},
        {u"del\u007f", true}, {u"\u0080", true}, {u"x\u009f", true},    {u"\u00a0ok", false},
        {u"what?", true},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(hasUnsafeNameChars(QString::fromUtf16(c.name)), c.unsafe)
            << QString::fromUtf16(c.name).toStdString();
    EXPECT_TRUE(hasUnsafeNameChars("bad" + loneSurrogate));
}

// "." and ".." are rejected while "..." and dot names pass; 259 characters pass and 260 do not.
TEST(PassesNameFilter, RejectsDotsAndLongNames) {
    EXPECT_FALSE(passesNameFilter("."));
    EXPECT_FALSE(passesNameFilter(".."));
    EXPECT_TRUE(passesNameFilter("..."));
    EXPECT_TRUE(passesNameFilter(".hidden"));
    EXPECT_TRUE(passesNameFilter(QString(259, u'n')));
    EXPECT_FALSE(passesNameFilter(QString(260, u'n')));
}

}  // namespace
}  // namespace penumbrix

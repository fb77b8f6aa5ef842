// SPDX-License-Identifier: MIT
#include "filelist/AcceptFolderFile.h"

#include "filelist/FileListModel.h"
#include "support/FolderFakes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace penumbrix {
namespace {

using test::FakeFileAttributes;
using test::makeTree;

// Fixture over a real temporary folder, so acceptFolderFile meets actual entries (a read-only
// file, a named pipe and a subfolder) while attribute words and read failures come from the fake,
// which starts empty for each test.
class AcceptFolderFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // chmod makes ".ro.jpg" read-only and mkfifo adds "pipe.jpg", an entry that is not a
        // regular file; the results of these two calls are not checked.
        makeTree(dir(), {"a.jpg", "~a.jpg", "a~.jpg", ".dot.jpg", ".ro.jpg", "h2.jpg", "sub/"});
        ::chmod(QFile::encodeName(dir() + "/.ro.jpg").constData(), 0444);
        ::mkfifo(QFile::encodeName(dir() + "/pipe.jpg").constData(), 0644);
    }
    QString dir() const { return m_dir.path(); }
    QTemporaryDir m_dir;
    FileListModel list;
    FakeFileAttributes files;
};

// Every name is tried in turn against the same list. ".dot.jpg" is refused while ".ro.jpg", also
// starting with a dot, is taken, so refusal is not settled by the leading dot alone. A tilde
// counts only at the start of a name.
TEST_F(AcceptFolderFileTest, AppliesTheRulesInOrder) {
    // Hidden without the archive bit cannot happen here; the fake supplies it.
    files.words.insert(dir() + "/h2.jpg", 2);
    const struct {
        const char* name;
        bool added;
    } cases[] = {
        {"a.jpg", true},   {"~a.jpg", false}, {"a~.jpg", true},       {".dot.jpg", false},
        {".ro.jpg", true}, {"h2.jpg", true},  {"missing.jpg", false}, {"pipe.jpg", false},
        {"sub", false},    {"", false},
    };
    for (const auto& c : cases) {
        const int before = list.count();
        EXPECT_EQ(acceptFolderFile(dir(), c.name, list, files), c.added) << c.name;
        EXPECT_EQ(list.count(), before + (c.added ? 1 : 0)) << c.name;
        if (c.added) {
            // Rows are numbered from 1, so count() is the row just added, which must be the folder
            // and name joined by one separator.
            EXPECT_EQ(list.rowText(list.count()), dir() + u'/' + c.name);
        }
    }
}

TEST_F(AcceptFolderFileTest, ExactlyHiddenPlusArchiveIsRejected) {
    // Only 34 is refused. 2 and 32 alone pass, and so do 35, 38 and 1058 (34 with 1, 4 or 1024
    // added), so the word must equal 34 exactly rather than merely contain those bits.
    for (const int word : {34, 35, 2, 32, 36, 38, 1058}) {
        files.words.insert(dir() + "/a.jpg", word);
        EXPECT_EQ(acceptFolderFile(dir(), "a.jpg", list, files), word != 34) << word;
    }
}

// Both names have a failing read set up, yet neither call throws. So the tilde test, and the
// existence test for "missing.jpg", run before any attribute read.
TEST_F(AcceptFolderFileTest, TheTildeRuleComesBeforeAnyFileTest) {
    // A failing attribute read would show if "~" names reached it.
    files.wordFailures.insert(dir() + "/~a.jpg", err::kPermissionDenied);
    EXPECT_FALSE(acceptFolderFile(dir(), "~a.jpg", list, files));
    files.wordFailures.insert(dir() + "/missing.jpg", err::kPermissionDenied);
    EXPECT_FALSE(acceptFolderFile(dir(), "missing.jpg", list, files));
}

TEST_F(AcceptFolderFileTest, AFailingAttributeReadPassesUpAndAddsNothing) {
    files.wordFailures.insert(dir() + "/a.jpg", err::kPermissionDenied);
    // The AppError from the read escapes unchanged, and the list is not touched first.
    EXPECT_THROW(acceptFolderFile(dir(), "a.jpg", list, files), AppError);
    EXPECT_EQ(list.count(), 0);
}

// The trailing separator and the leading doubled one each collapse to one, but "sub/.." is kept as
// written, so nothing beyond doubled separators is normalised.
TEST_F(AcceptFolderFileTest, DoubledSeparatorsOfARootChoiceAreCollapsed) {
    // A folder ending in its separator (as the root "/" does), and a path beneath a root
    // that carries the doubled separator at its start.
    EXPECT_TRUE(acceptFolderFile(dir() + u'/', "a.jpg", list, files));
    EXPECT_TRUE(acceptFolderFile(u'/' + dir(), "a.jpg", list, files));
    EXPECT_TRUE(acceptFolderFile(dir() + "//sub/..", "a.jpg", list, files));
    EXPECT_EQ(list.rows(),
              (QStringList{dir() + "/a.jpg", dir() + "/a.jpg", dir() + "/sub/../a.jpg"}));
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "platform/FolderListing.h"

#include "support/FolderFakes.h"
#include "support/RawNames.h"
#include "util/NativePath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace penumbrix {
namespace {

using test::makeTree;

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

// The rows pin down the matcher's rules. Letters compare without regard to case, including É
// against é. "*.*" matches every name, even one with no dot or an empty one. A trailing ".*" also
// matches the bare stem, so "a.*" matches "a" but not "ab". "?" takes exactly one character. A
// literal dot must be present, so "*.jpg" fails on "ajpg".
TEST(WildcardMatches, Table) {
    const MatchCase cases[] = {
        {"*.*", "a.jpg", true},
        {"*.*", "README", true},
        {"*.*", ".hidden", true},
        {"*.*", "", true},
        {"*", "anything.at.all", true},
        {"*.jpg", "a.jpg", true},
        {"*.jpg", "A.JPG", true},
        {"*.JPG", "a.jpg", true},
        {"*.jpg", "a.b.jpg", true},
        {"*.jpg", "a.jpeg", false},
        {"*.jpg", "ajpg", false},
        {"*.jpg", "a.jpg.bak", false},
        {"*.jpg", ".jpg", true},
        {"*..jpg", "a.jpg", false},
        {"*..jpg", "a..jpg", true},
        {"*.txt", "README", false},
        {"a.*", "a", true},
        {"a.*", "ab", false},
        {"a.*", "a.b", true},
        {"?.jpg", "x.jpg", true},
        {"?.jpg", "xy.jpg", false},
        {"?.jpg", ".jpg", false},
        {"*.j?g", "a.jpg", true},
        {"*.*.*", "a.b.c", true},
        {"*a*b*", "xxaxxbxx", true},
        {"*a*b*", "xxbxxaxx", false},
        {"*.\u00c9", "x.\u00e9", true},
    };
    // The pattern and name streamed after the check identify which row failed.
    for (const MatchCase& c : cases)
        EXPECT_EQ(wildcardMatches(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)),
                  c.matches)
            << c.pattern << " vs " << c.name;
}

// The name holds no 'b', so the only correct answer is false; the test checks that it comes back
// at all.
TEST(WildcardMatches, ManyStarsStayFast) {
    // A backtracking matcher would take exponential time here.
    EXPECT_FALSE(wildcardMatches(QString(30, u'*') + "b", QString(5000, u'a')));
}

// Each test gets its own fresh temporary folder, and SetUp stops the test if the folder could not
// be made.
class ListFolderFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString dir() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};

// Even with no match, index 0 stays readable. Both bounds are 0, at(0) gives an empty string, and
// names() is empty, so a caller counting from 1 sees no entries.
TEST_F(ListFolderFilesTest, NoMatchGivesOneEmptyEntryAtIndexZero) {
    makeTree(dir(), {"a.txt", "sub/b.jpg"});
    const FolderFileNames names = listFolderFiles(dir(), "*.jpg");
    EXPECT_EQ(names.lowerBound(), 0);
    EXPECT_EQ(names.upperBound(), 0);
    EXPECT_EQ(names.at(0), QString());
    EXPECT_TRUE(names.names().isEmpty());
}

TEST_F(ListFolderFilesTest, ListsHiddenFilesButNoFoldersOrSpecialFiles) {
    // The entry with a trailing '/' ("folder.jpg/") is a folder and must not be listed.
    makeTree(dir(), {"b.jpg", ".hidden", "A.txt", "README", "folder.jpg/", "~t.jpg"});
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir() + "/x.jpg").constData(), 0644), 0);
    // A symlink to a real file is listed, but the dangling one and the FIFO are not.
    ASSERT_EQ(::symlink("b.jpg", QFile::encodeName(dir() + "/link.jpg").constData()), 0);
    ASSERT_EQ(::symlink("gone", QFile::encodeName(dir() + "/dangling.jpg").constData()), 0);
    // Names come back in case-insensitive order, for example "A.txt" before "b.jpg" before
    // "README", and are indexed from 1 to upperBound.
    const FolderFileNames names = listFolderFiles(dir(), "*.*");
    EXPECT_EQ(names.names(),
              (QStringList{".hidden", "A.txt", "b.jpg", "link.jpg", "README", "~t.jpg"}));
    EXPECT_EQ(names.lowerBound(), 1);
    EXPECT_EQ(names.at(1), ".hidden");
    EXPECT_EQ(names.at(names.upperBound()), "~t.jpg");
    EXPECT_EQ(listFolderFiles(dir(), "*.jpg").names(),
              (QStringList{"b.jpg", "link.jpg", "~t.jpg"}));
}

TEST_F(ListFolderFilesTest, AFifoDoesNotBlockEvenWithAWriterWaiting) {
    const QByteArray fifo = QFile::encodeName(dir() + "/x.jpg");
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    // Opening the FIFO would block the listing; a non-blocking reader keeps the test safe
    // if it ever did.
    const int keep = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    EXPECT_TRUE(listFolderFiles(dir(), "*.jpg").names().isEmpty());
    // open may have failed and returned -1, so only a valid descriptor is closed.
    if (keep >= 0) ::close(keep);
}

// A name that is no UTF-8 is listed with its bytes kept, so it opens again from the list.
TEST_F(ListFolderFilesTest, UndecodableNamesAreListedWhole) {
    makeTree(dir(), {"ok.jpg"});
    // Byte 0xff alone is not valid UTF-8, so this name cannot be decoded as text.
    const QByteArray raw = QFile::encodeName(dir()) + "/bad\xff.jpg";
    ASSERT_TRUE(test::writeRaw(raw, "x"));
    const QString bad = pathFromNative("bad\xff.jpg");
    // The undecodable name sorts before "ok.jpg" and is the QString that pathFromNative makes of
    // its bytes.
    EXPECT_EQ(listFolderFiles(dir(), "*.jpg").names(), (QStringList{bad, "ok.jpg"}));
    // Index 1 is the first entry. Joining it to the folder and converting back with nativePath
    // must give the exact original bytes.
    EXPECT_EQ(nativePath(dir() + u'/' + listFolderFiles(dir(), "*.jpg").at(1)), raw);
    ::unlink(raw.constData());
}

TEST_F(ListFolderFilesTest, TrailingSeparatorGivesTheSameNames) {
    makeTree(dir(), {"c.jpg", "a.jpg", "B.jpg"});
    const QStringList expected{"a.jpg", "B.jpg", "c.jpg"};
    EXPECT_EQ(listFolderFiles(dir(), "*.jpg").names(), expected);
    // A folder path ending in '/' must give the same list as one without it.
    EXPECT_EQ(listFolderFiles(dir() + u'/', "*.jpg").names(), expected);
}

TEST_F(ListFolderFilesTest, HundredAndOneFilesComeBackIndexedOneTo101) {
    QStringList files;
    // Names are zero-padded to three digits ("f000" to "f100"), so sorted order equals creation
    // order.
    for (int i = 0; i < 101; ++i)
        files << QStringLiteral("f%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
    makeTree(dir(), files);
    const FolderFileNames names = listFolderFiles(dir(), "*.jpg");
    EXPECT_EQ(names.upperBound(), 101);
    EXPECT_EQ(names.at(1), "f000.jpg");
    EXPECT_EQ(names.at(101), "f100.jpg");
    // An index past upperBound gives an empty string rather than failing.
    EXPECT_EQ(names.at(102), QString());
}

TEST_F(ListFolderFilesTest, AMissingFolderFailsWithPathNotFound) {
    // The failure arrives as an AppError exception; FAIL is reached only if nothing was thrown.
    try {
        listFolderFiles(dir() + "/missing", "*.*");
        FAIL() << "no failure";
    } catch (const AppError& e) {
        // The error number tells a missing folder apart from other failures.
        EXPECT_EQ(e.number(), err::kPathNotFound);
    }
}

}  // namespace
}  // namespace penumbrix

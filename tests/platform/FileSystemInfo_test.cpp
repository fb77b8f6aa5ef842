// SPDX-License-Identifier: MIT
#include "platform/FileSystemInfo.h"

#include "support/FolderFakes.h"
#include "support/RawNames.h"
#include "util/NativePath.h"
#include "util/PathHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace penumbrix {
namespace {

using test::makeTree;

// Each test gets a fresh tree of plain files, dot names, read-only files, folders, a FIFO, and
// links to a file, to a folder and to nothing.
class FileSystemInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // A trailing slash in makeTree's list makes a folder.
        makeTree(path(), {"file.jpg", ".dot", "ro.jpg", ".rodot", "folder/", ".dotfolder/"});
        ::chmod(native("ro.jpg").constData(), 0444);
        ::chmod(native(".rodot").constData(), 0444);
        ASSERT_EQ(::mkfifo(native("pipe.jpg").constData(), 0644), 0);
        ASSERT_EQ(::symlink("file.jpg", native("link.jpg").constData()), 0);
        ASSERT_EQ(::symlink("folder", native("dirlink").constData()), 0);
        ASSERT_EQ(::symlink("nowhere", native("dangling").constData()), 0);
    }
    // An empty relative path gives the temporary folder itself.
    QString path(const QString& rel = {}) const {
        return rel.isEmpty() ? m_dir.path() : m_dir.path() + u'/' + rel;
    }
    // encodeName gives the local 8-bit bytes that the POSIX calls need.
    QByteArray native(const QString& rel) const { return QFile::encodeName(path(rel)); }
    QTemporaryDir m_dir;
};

// Only a regular file, reached directly or through a link, counts; a trailing slash, folders, the
// FIFO, dangling links and wildcard patterns do not.
TEST_F(FileSystemInfoTest, IsExistingFileAcceptsOnlyRegularFiles) {
    const struct {
        QString rel;
        bool expected;
    } cases[] = {
        {"file.jpg", true},   {".dot", true},      {"ro.jpg", true},   {"link.jpg", true},
        {"file.jpg/", false}, {"folder", false},   {"folder/", false}, {"pipe.jpg", false},
        {"dirlink", false},   {"dangling", false}, {"missing", false}, {"*.jpg", false},
        {"file.jp?", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isExistingFile(path(c.rel)), c.expected) << c.rel.toStdString();
    EXPECT_FALSE(isExistingFile(QString()));
    // A trailing NUL must make the path fail rather than be cut back to the real file.
    EXPECT_FALSE(isExistingFile(path("file.jpg") + QChar(u'\0')));
}

TEST_F(FileSystemInfoTest, AFileHeldOpenForWritingStillExists) {
    const int fd = ::open(native("file.jpg").constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(isExistingFile(path("file.jpg")));
    ::close(fd);
}

// The words add up from the table: a folder is 16, a file 32, a dot name adds 2, read-only adds 1
// and a link adds 1024, so ".rodot" is 32 + 2 + 1 = 35 and "dirlink" is 1024 + 16 = 1040; a FIFO
// is 0.
TEST_F(FileSystemInfoTest, AttributeWords) {
    const struct {
        QString rel;
        int word;
    } cases[] = {
        {"folder", 16},     {"folder/", 16},   {".dotfolder", 18}, {".dotfolder//", 18},
        {"file.jpg", 32},   {".dot", 34},      {"ro.jpg", 33},     {".rodot", 35},
        {"link.jpg", 1056}, {"dirlink", 1040}, {"dirlink/", 1040}, {"dangling", 1024},
        {"pipe.jpg", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileAttributeWord(path(c.rel)), c.word) << c.rel.toStdString();
}

TEST_F(FileSystemInfoTest, AttributeWordOfAMissingPathFailsWithPathNotFound) {
    // An empty path also fails as PathNotFound.
    for (const QString& p : {path("missing"), QString()}) {
        try {
            fileAttributeWord(p);
            ADD_FAILURE() << "no failure for " << p.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::kPathNotFound);
        }
    }
}

TEST_F(FileSystemInfoTest, RootFolders) {
    EXPECT_TRUE(isMountRoot("/"));
    // A folder on the same file system as its parent is not a mount root, with or without a
    // trailing slash.
    EXPECT_FALSE(isMountRoot(path("folder")));
    EXPECT_FALSE(isMountRoot(path("folder/")));
    // /proc is a file system of its own on every Linux these tests run on.
    EXPECT_TRUE(isMountRoot("/proc"));
    EXPECT_TRUE(isMountRoot("/proc/"));
    EXPECT_FALSE(isMountRoot("/proc/self/fdinfo"));
}

// Names come sorted without regard to case, an upper-case letter before the same lower-case one;
// dot names, the FIFO and an undecodable name are all listed.
TEST_F(FileSystemInfoTest, ListingIsSortedAndHidesNothing) {
    makeTree(path("L"), {"b", "B", "a", ".h", "C/"});
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("L/fifo")).constData(), 0644), 0);
    // Byte 0xFE is never valid UTF-8, so this folder name cannot be decoded directly.
    const QByteArray raw = QFile::encodeName(path("L/")) + "x\xfe";
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    QStringList names;
    QStringList folders;
    for (const FolderEntry& e : listFolderEntries(path("L"))) {
        names << e.name;
        if (e.isFolder) folders << e.name;
    }
    // pathFromNative gives the form of the name that maps back to the same bytes.
    const QString undecodable = pathFromNative("x\xfe");
    EXPECT_EQ(names, (QStringList{".h", "a", "B", "b", "C", "fifo", undecodable}));
    EXPECT_EQ(folders, (QStringList{"C", undecodable}));
    ::rmdir(raw.constData());  // Qt cannot name it to remove it with the rest
}

// Every name, whatever its bytes, is listed, found and described, as a file and as a folder.
TEST(AwkwardNames, ListedFoundAndDescribed) {
    test::RawTempDir dir;
    ASSERT_FALSE(dir.bytes().isEmpty());
    // Each awkward name is made twice: as a file holding "x" and as a folder with ".d" appended.
    for (const test::RawName& n : test::awkwardNames()) {
        SCOPED_TRACE(n.label);
        ASSERT_TRUE(test::writeRaw(dir.child(n.bytes), "x"));
        ASSERT_TRUE(test::makeRawFolder(dir.child(n.bytes + ".d")));
        const QString file = dir.path() + u'/' + pathFromNative(n.bytes);
        const QString folder = file + QStringLiteral(".d");
        EXPECT_TRUE(isExistingFile(file));
        EXPECT_FALSE(isExistingFile(folder));
        EXPECT_TRUE(isExistingFolder(folder));
        EXPECT_TRUE(isExistingFolder(folder + u'/'));
        EXPECT_FALSE(isExistingFolder(file));
        EXPECT_TRUE(isPathPresent(file));
        // A plain file is only archive and a plain folder only directory.
        EXPECT_EQ(fileAttributeWord(file), fileattr::kArchive);
        EXPECT_EQ(fileAttributeWord(folder), fileattr::kDirectory);
        EXPECT_TRUE(folderIdOf(folder).has_value());
        // Qt's form of the name, with U+FFFD, names nothing.
        if (!n.validUtf8) {
            EXPECT_FALSE(isPathPresent(dir.path() + u'/' + QString::fromUtf8(n.bytes)));
        }
    }
    QStringList listed;
    for (const FolderEntry& e : listFolderEntries(dir.path())) listed << e.name;
    for (const test::RawName& n : test::awkwardNames()) {
        EXPECT_TRUE(listed.contains(pathFromNative(n.bytes))) << n.label;
        EXPECT_TRUE(listed.contains(pathFromNative(n.bytes + ".d"))) << n.label;
    }
    // Exactly twice the count: nothing but the made files and folders is listed.
    EXPECT_EQ(listed.size(), 2 * test::awkwardNames().size());
}

// Access errors map to PermissionDenied, and missing, non-folder, looping or too-long paths to
// PathNotFound.
TEST(FileSystemError, MapsAccessAndMissingPaths) {
    EXPECT_EQ(fileSystemError(EACCES).number(), err::kPermissionDenied);
    EXPECT_EQ(fileSystemError(EPERM).number(), err::kPermissionDenied);
    EXPECT_EQ(fileSystemError(ENOENT).number(), err::kPathNotFound);
    EXPECT_EQ(fileSystemError(ENOTDIR).number(), err::kPathNotFound);
    EXPECT_EQ(fileSystemError(ELOOP).number(), err::kPathNotFound);
    EXPECT_EQ(fileSystemError(ENAMETOOLONG).number(), err::kPathNotFound);
    // I/O errors must not be reported as a permission problem.
    EXPECT_NE(fileSystemError(EIO).number(), err::kPermissionDenied);
}

}  // namespace
}  // namespace penumbrix

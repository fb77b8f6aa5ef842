// SPDX-License-Identifier: MIT
#include "cli/PathList.h"
#include "cli/TextPrinter.h"

#include "core/AppError.h"

#include <QFile>
#include <QTemporaryDir>

#include <climits>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// Each row gives raw bytes, a separator and the expected paths. Only the separator splits, empty
// entries are dropped, and spaces and CR stay part of a name. The NUL rows build their QByteArray
// with an explicit length because a string literal ends at its first NUL. The "NUL list read as
// lines" row shows that with '\n' as the separator an embedded NUL survives inside the QString.
TEST(PathList, SplitsOnTheSeparatorAndSkipsEmptyEntries) {
    const struct {
        const char* name;
        QByteArray bytes;
        char separator;
        QStringList paths;
    } cases[] = {
        {"lines", "a.png\nb/c.jpg\n", '\n', {"a.png", "b/c.jpg"}},
        {"no final line feed", "a\nb", '\n', {"a", "b"}},
        {"empty lines", "\n\na\n\n\nb\n\n", '\n', {"a", "b"}},
        {"spaces and CR belong to the name", " a \r\n", '\n', {" a \r"}},
        {"nothing", "", '\n', {}},
        {"NUL", QByteArray("a\nb\0c\0", 6), '\0', {"a\nb", "c"}},
        {"NUL, none at the end", QByteArray("x\0y", 3), '\0', {"x", "y"}},
        {"NUL, empty entries", QByteArray("\0\0x\0\0", 5), '\0', {"x"}},
        {"NUL list read as lines", QByteArray("a\0b\n", 4), '\n', {QString::fromLatin1("a\0b", 3)}},
        {"UTF-8", "caf\xc3\xa9.png\n", '\n', {QStringLiteral("caf\u00e9.png")}},
    };
    // The row name goes into the failure message so a failing row can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(splitPathList(c.bytes, c.separator), c.paths) << c.name;
}

TEST(PathList, ReadsAFileOrStandardInput) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\ntwo\n");
    f.close();
    // A temporary file is passed as the stream that "-" reads. It is rewound after writing so the
    // line is there to be read.
    std::FILE* in = std::tmpfile();
    std::fputs("from stdin\n", in);
    std::rewind(in);
    // A named file is read from disk even though a stream is also supplied.
    EXPECT_EQ(readPathList(list, '\n', in), (QStringList{"one", "two"}));
    // Only the name "-" takes its entries from the given stream.
    EXPECT_EQ(readPathList(QStringLiteral("-"), '\n', in), QStringList{"from stdin"});
    std::fclose(in);

    // Returns the AppError number, or 0 when the read succeeds, so each check proves both that it
    // threw and which error it was. The real stdin is passed because none of these paths is "-".
    const auto failure = [&](const QString& path) {
        try {
            readPathList(path, '\n', stdin);
            return 0;
        } catch (const AppError& e) {
            return e.number();
        }
    };
    EXPECT_EQ(failure(dir.filePath(QStringLiteral("missing"))), err::kFileNotFound);
    // A path below a regular file counts as not found, the same as an absent file or an empty
    // name.
    EXPECT_EQ(failure(dir.filePath(QStringLiteral("list/below"))), err::kFileNotFound);
    EXPECT_EQ(failure(QString()), err::kFileNotFound);
    EXPECT_EQ(failure(dir.path()), err::kPathFileAccess);  // a folder cannot be read as a list
}

// An entry longer than any path, or an endless run of empty entries, ends the reading at once,
// naming the entry where it began: an endless stream (/dev/zero, as lines or with --null) or a
// line of a gigabyte costs neither memory nor time.
TEST(PathList, AnAbsurdListEndsTheReadingAtOnce) {
    // PATH_MAX - 1 bytes is still accepted (the first row reads whole), and one byte more ends the
    // reading. nuls is exactly kMaxEmptyEntries NUL bytes.
    const QByteArray longest(PATH_MAX - 1, 'x');
    const QByteArray nuls(kMaxEmptyEntries, '\0');
    // Whole also covers a read that throws neither of the two exceptions. Any other exception
    // escapes and fails the test.
    enum Ending { Whole, TooLong, EmptyRun };
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;  // written to the list file when `file` is empty
        char separator;
        Ending ending;
        qint64 entry;
    } cases[] = {
        {"the longest path", {}, "a\n" + longest + "\n", '\n', Whole, 0},
        {"one byte more, third line", {}, "a\n\n" + longest + "y\nb\n", '\n', TooLong, 3},
        {"without an end", {}, QByteArray(3 * PATH_MAX, 'z'), '\n', TooLong, 1},
        {"NUL-separated", {}, QByteArray("p\0", 2) + longest + 'q', '\0', TooLong, 2},
        {"endless zeros as lines", QStringLiteral("/dev/zero"), {}, '\n', TooLong, 1},
        {"endless zeros with --null", QStringLiteral("/dev/zero"), {}, '\0', EmptyRun, 1},
        {"empty entries, one short of the run",
         {},
         "a" + nuls.left(kMaxEmptyEntries) + "b",
         '\0',
         Whole,
         0},
        {"empty entries after a path", {}, "a" + nuls + nuls, '\0', EmptyRun, 2},
        {"empty lines",
         {},
         "a\n" + QByteArray(2 * kMaxEmptyEntries, '\n') + "b",
         '\n',
         EmptyRun,
         2},
    };
    // One folder serves all rows. The "list" file is truncated for each row so a short row keeps
    // no bytes of a longer one.
    QTemporaryDir dir;
    for (const auto& c : cases) {
        QString file = c.file;
        // Rows that name a file, such as /dev/zero, are read from it directly.
        if (file.isEmpty()) {
            file = dir.filePath(QStringLiteral("list"));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        Ending ending = Whole;
        qint64 entry = 0;
        try {
            readPathList(file, c.separator, stdin);
        } catch (const PathListEntryTooLong& e) {
            ending = TooLong;
            entry = e.entry;
        } catch (const PathListEmptyRun& e) {
            ending = EmptyRun;
            entry = e.entry;
        }
        EXPECT_EQ(ending, c.ending) << c.name;
        EXPECT_EQ(entry, c.entry) << c.name;
    }
}

}  // namespace
}  // namespace penumbrix

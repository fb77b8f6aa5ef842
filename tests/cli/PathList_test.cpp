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
    for (const auto& c : cases) EXPECT_EQ(splitPathList(c.bytes, c.separator), c.paths) << c.name;
}

TEST(PathList, ReadsAFileOrStandardInput) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\ntwo\n");
    f.close();
    std::FILE* in = std::tmpfile();
    std::fputs("from stdin\n", in);
    std::rewind(in);
    EXPECT_EQ(readPathList(list, '\n', in), (QStringList{"one", "two"}));
    EXPECT_EQ(readPathList(QStringLiteral("-"), '\n', in), QStringList{"from stdin"});
    std::fclose(in);

    const auto failure = [&](const QString& path) {
        try {
            readPathList(path, '\n', stdin);
            return 0;
        } catch (const AppError& e) {
            return e.number();
        }
    };
    EXPECT_EQ(failure(dir.filePath(QStringLiteral("missing"))), err::kFileNotFound);
    EXPECT_EQ(failure(dir.filePath(QStringLiteral("list/below"))), err::kFileNotFound);
    EXPECT_EQ(failure(QString()), err::kFileNotFound);
    EXPECT_EQ(failure(dir.path()), err::kPathFileAccess);  // a folder cannot be read as a list
}

// An entry longer than any path ends the reading at once, naming the entry: an endless stream
// (/dev/zero) or a line of a gigabyte costs neither memory nor time.
TEST(PathList, AnEntryLongerThanAPathEndsTheReadingAtOnce) {
    const QByteArray longest(PATH_MAX - 1, 'x');
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;  // written to the list file when `file` is empty
        char separator;
        qint64 entry;  // 0: read whole
    } cases[] = {
        {"the longest path", {}, "a\n" + longest + "\n", '\n', 0},
        {"one byte more, third line", {}, "a\n\n" + longest + "y\nb\n", '\n', 3},
        {"without an end", {}, QByteArray(3 * PATH_MAX, 'z'), '\n', 1},
        {"NUL-separated", {}, QByteArray("p\0", 2) + longest + 'q', '\0', 2},
        {"endless zeros as lines", QStringLiteral("/dev/zero"), {}, '\n', 1},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        QString file = c.file;
        if (file.isEmpty()) {
            file = dir.filePath(QStringLiteral("list"));
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        qint64 entry = 0;
        try {
            readPathList(file, c.separator, stdin);
        } catch (const PathListEntryTooLong& e) {
            entry = e.entry;
        }
        EXPECT_EQ(entry, c.entry) << c.name;
    }
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "cli/PathList.h"
#include "cli/TextPrinter.h"

#include "core/AppError.h"

#include <QFile>
#include <QTemporaryDir>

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
    EXPECT_EQ(readPathListFile(list, in), QByteArray("one\ntwo\n"));
    EXPECT_EQ(readPathListFile(QStringLiteral("-"), in), QByteArray("from stdin\n"));
    std::fclose(in);

    const auto failure = [&](const QString& path) {
        try {
            readPathListFile(path, stdin);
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

}  // namespace
}  // namespace penumbrix

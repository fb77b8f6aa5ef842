// SPDX-License-Identifier: MIT
#include "util/NativePath.h"

#include "support/RawNames.h"
#include "util/PathHelpers.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

namespace penumbrix {
namespace {

using test::awkwardNames;
using test::RawName;

class NativePathTest : public ::testing::TestWithParam<RawName> {};

// Every name comes back to its bytes; valid UTF-8 reads as Qt reads it; the rest is marked,
// shown with U+FFFD, and never mistaken for a name Qt would produce.
TEST_P(NativePathTest, BytesSurviveTheTripThroughText) {
    const RawName& n = GetParam();
    const QString text = pathFromNative(n.bytes);
    EXPECT_EQ(nativePath(text), n.bytes);
    EXPECT_EQ(holdsUndecodableBytes(text), !n.validUtf8);
    if (n.validUtf8) {
        EXPECT_EQ(text, QString::fromUtf8(n.bytes));
        EXPECT_EQ(displayPath(text), text);
    } else {
        EXPECT_NE(nativePath(QString::fromUtf8(n.bytes)), n.bytes);
        EXPECT_TRUE(displayPath(text).contains(QChar::ReplacementCharacter));
        EXPECT_FALSE(holdsUndecodableBytes(displayPath(text)));
    }
    // As a folder and file of a path, and through a file URL as a drop carries it.
    const QByteArray path = "/tmp/" + n.bytes + "/" + n.bytes;
    EXPECT_EQ(nativePath(pathFromNative(path)), path);
    EXPECT_EQ(
        nativePath(pathFromLocalUrl(QUrl::fromEncoded("file://" + path.toPercentEncoding("/")))),
        path);
}

INSTANTIATE_TEST_SUITE_P(Names, NativePathTest, ::testing::ValuesIn(awkwardNames()),
                         test::rawNameLabel);

TEST(NativePath, TextThatNamesNoFileGivesNoBytes) {
    EXPECT_TRUE(nativePath(QString()).isEmpty());
    EXPECT_TRUE(nativePath(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).isEmpty());
    // Lone surrogates other than an escaped byte above 127.
    EXPECT_TRUE(nativePath(QStringLiteral("a") + QChar(char16_t(0xD800))).isEmpty());
    EXPECT_TRUE(nativePath(QStringLiteral("a") + QChar(char16_t(0xDC41))).isEmpty());
    // A surrogate pair whose low half lies in the escape range is a character, not a byte.
    const QString pair = QString::fromUcs4(U"\U00010080");
    EXPECT_EQ(nativePath(pair), QByteArray("\xf0\x90\x82\x80"));
    EXPECT_FALSE(holdsUndecodableBytes(pair));
}

TEST(PathFromLocalUrl, NetworkHostsAndOtherSchemes) {
    EXPECT_EQ(pathFromLocalUrl(QUrl(QStringLiteral("file://srv/share/a.png"))),
              QStringLiteral("//srv/share/a.png"));
    EXPECT_EQ(pathFromLocalUrl(QUrl(QStringLiteral("file://localhost/tmp/a.png"))),
              QStringLiteral("/tmp/a.png"));
    EXPECT_TRUE(pathFromLocalUrl(QUrl(QStringLiteral("https://example.org/a.png"))).isEmpty());
}

// A relative argument resolves against a current folder whose name is no UTF-8.
TEST(AbsolutePath, KeepsTheBytesOfTheCurrentFolder) {
    test::RawTempDir dir;
    ASSERT_FALSE(dir.bytes().isEmpty());
    char* before = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir.bytes().constData()), 0);
    const QString absolute = absolutePath(pathFromNative("sub/../x\xff.png"));
    ASSERT_EQ(::chdir(before), 0);
    std::free(before);
    EXPECT_EQ(nativePath(absolute), dir.child("x\xff.png"));
    EXPECT_EQ(absolutePath(QStringLiteral("/a//b/./c")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(absolutePath(QString()), QString());
}

}  // namespace
}  // namespace penumbrix

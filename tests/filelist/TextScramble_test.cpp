// SPDX-License-Identifier: MIT
#include "filelist/TextScramble.h"

#include "core/AppError.h"
#include "platform/EventPump.h"
#include "support/Recorders.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

using test::CountingPump;

// Eight key bytes, so key positions repeat every eight codes, as the keyCycles case shows.
const QByteArray kKey = QByteArrayLiteral("lanterns");

// Goes through char, so values 128 to 255 become the matching single bytes; for example 255
// becomes 0xFF.
QByteArray codes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

// One case: plain bytes and their scrambled form, checked in both directions.
struct ShiftCase {
    const char* name;
    QByteArray plain;
    QByteArray scrambled;
};

// Lets gtest name a failing case by its name rather than dumping its bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

// 'l' = 108, 'a' = 97, 'n' = 110, 't' = 116, 'e' = 101, 'r' = 114, 's' = 115.
class ScrambleShiftTest : public ::testing::TestWithParam<ShiftCase> {};

// Hex strings are compared so that a mismatch shows the exact bytes.
TEST_P(ScrambleShiftTest, ScramblesAndUnscramblesCodeByCode) {
    const ShiftCase& c = GetParam();
    NullEventPump pump;
    EXPECT_EQ(scrambleCodes(c.plain, kKey, pump).toHex(), c.scrambled.toHex());
    EXPECT_EQ(unscrambleCodes(c.scrambled, kKey, pump).toHex(), c.plain.toHex());
}

// Scrambling adds the key code and wraps by subtracting 255. For "top", 255 + 108 = 363, and 363 -
// 255 = 108. For keyCycles each 1 gains the key code (1 + 108 = 109, 1 + 97 = 98, and so on), and
// positions nine and ten reuse 108 and 97.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScrambleShiftTest,
    ::testing::Values(
        // 147 + 108 = 255 stays; 148 + 108 = 256 wraps to 1 (less 255, not 256).
        ShiftCase{"sum255", codes({147}), codes({255})},
        ShiftCase{"sum256", codes({148}), codes({1})}, ShiftCase{"top", codes({255}), codes({108})},
        // The ninth code uses the first key character again, the tenth the second.
        ShiftCase{"keyCycles", codes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
                  codes({109, 98, 111, 117, 102, 115, 111, 116, 109, 98})},
        ShiftCase{"empty", QByteArray(), QByteArray()}),
    [](const auto& p) { return std::string(p.param.name); });

// Unscrambling subtracts the key code and keeps the result in 1..255, so 108 - 108 = 0 and 97 - 97
// = 0 both come back as 255. A plain 0 scrambles to 108 and returns as 255.
TEST(ScrambleCodesTest, UnscramblingTheKeyCodeGives255) {
    NullEventPump pump;
    EXPECT_EQ(unscrambleCodes(codes({108, 97}), kKey, pump), codes({255, 255}));
    // So a code 0 does not survive the round trip.
    EXPECT_EQ(unscrambleCodes(scrambleCodes(codes({0}), kKey, pump), kKey, pump), codes({255}));
}

// Eight runs of 1..255 make 2040 codes. Run k starts at index 255k, and 255k mod 8 is 0, 7, 6, … 1
// for k = 0..7, so every code lands on every key position once.
TEST(ScrambleCodesTest, EveryCodeFrom1To255SurvivesAtEveryKeyPosition) {
    QByteArray all;
    for (int shift = 0; shift < 8; ++shift)  // each code meets each key character
        for (int c = 1; c <= 255; ++c) all.append(static_cast<char>(c));
    NullEventPump pump;
    const QByteArray scrambled = scrambleCodes(all, kKey, pump);
    EXPECT_EQ(scrambled.size(), all.size());
    // Rules out a routine that hands its input back unchanged.
    EXPECT_NE(scrambled, all);
    EXPECT_EQ(unscrambleCodes(scrambled, kKey, pump), all);
}

// The count accumulates across both calls, one event run per code: 37 + 5 = 42.
TEST(ScrambleCodesTest, LetsEventsRunOncePerCode) {
    CountingPump pump;
    scrambleCodes(QByteArray(37, 'x'), kKey, pump);
    EXPECT_EQ(pump.calls, 37);
    unscrambleCodes(QByteArray(5, 'x'), kKey, pump);
    EXPECT_EQ(pump.calls, 42);
}

// 32767 codes is accepted and 32768 is not. Taking both routines' addresses runs the same overflow
// check on scrambling and unscrambling.
TEST(ScrambleCodesTest, MoreThan32767CodesIsAnOverflow) {
    CountingPump pump;
    EXPECT_NO_THROW(scrambleCodes(QByteArray(32767, 'a'), kKey, pump));
    for (auto* routine : {&scrambleCodes, &unscrambleCodes}) {
        try {
            routine(QByteArray(32768, 'a'), kKey, pump);
            ADD_FAILURE() << "no overflow";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), err::kOverflow);
        }
    }
}

// The stored text must equal scrambleCodes of the UTF-8 bytes under kKey, read as Latin-1
// characters. The second path mixes two- and three-byte UTF-8 characters.
TEST(ScrambleTextTest, AnyPathSurvivesTheStoredForm) {
    NullEventPump pump;
    const QString key = QString::fromLatin1(kSnapshotKey);
    const QString paths[] = {
        QStringLiteral("/opt/penumbrix/Samples/x.jpg|/opt/penumbrix/Samples/y.bmp"),
        QString::fromUtf8("/home/юля/Фото/зима.jpg|/home/李/图片/猫.gif|/tmp/ÄÖü €.bmp"),
    };
    for (const QString& plain : paths) {
        const QString stored = scrambleText(plain, key, pump);
        // Stored as Latin-1 characters, one per UTF-8 byte of the plain text.
        EXPECT_EQ(stored.size(), plain.toUtf8().size());
        EXPECT_EQ(stored.toLatin1(), scrambleCodes(plain.toUtf8(), kKey, pump));
        EXPECT_EQ(unscrambleText(stored, key, pump), plain);
    }
}

// U+732B takes three UTF-8 bytes, so 11000 characters give 33000 bytes. That exceeds 32767,
// although the character count alone would not.
TEST(ScrambleTextTest, TheLimitCountsBytesNotCharacters) {
    NullEventPump pump;
    const QString key = QString::fromLatin1(kSnapshotKey);
    // 11000 three-byte characters: 11000 characters, 33000 bytes.
    const QString wide(11000, QChar(0x732B));
    try {
        scrambleText(wide, key, pump);
        ADD_FAILURE() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), err::kOverflow);
    }
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "core/SettingsStore.h"

#include "core/AppError.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// "True" and "False" are accepted in any case, and spaces around them are ignored. Otherwise the
// text is read as a number: zero is false and any other value, including -1 and 2.5, is true.
TEST(SettingToBool, TrueFalseInAnyCaseOrANumber) {
    const std::pair<const char*, bool> cases[] = {
        {"True", true}, {"FALSE", false}, {"tRuE", true}, {"false", false}, {"0", false},
        {"1", true},    {"-1", true},     {"0.0", false}, {"2.5", true},    {" True ", true}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(settingToBool(QString::fromLatin1(text)), expected) << text;
}

// Any other text, including an empty one, throws AppError 13. ADD_FAILURE marks a text that was
// wrongly accepted.
TEST(SettingToBool, AnythingElseIsTypeMismatch) {
    for (const char* text : {"", "yes", "Truee", "1,0", "on", "0x1"}) {
        try {
            settingToBool(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted " << text;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 13) << text;
        }
    }
}

// These are the texts that the defaults take, matching what absent settings read as.
TEST(SettingText, DefaultsAsAbsentSettingsRead) {
    EXPECT_EQ(settingText(true), QStringLiteral("True"));
    EXPECT_EQ(settingText(false), QStringLiteral("False"));
    EXPECT_EQ(settingText(30), QStringLiteral("30"));
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"

#include <gtest/gtest.h>

using namespace penumbrix;

TEST(AppTitle, CutsWholeWordsWhileLongerThanForty) {
    const struct {
        const char* name;
        const char* title;
    } cases[] = {
        {"Penumbrix", "Penumbrix"},
        // exactly 40 characters stays whole
        {"Penumbrix Batch Drop Shadow Tool Edition", "Penumbrix Batch Drop Shadow Tool Edition"},
        // 41 characters loses its last word
        {"Penumbrix Batch Drop Shadow Tool Editions", "Penumbrix Batch Drop Shadow Tool"},
        // still over 40 after one cut: further words go
        {"Penumbrix Drop Shadow Maker For Many Picture Files At Once",
         "Penumbrix Drop Shadow Maker For Many"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appTitleFor(QString::fromLatin1(c.name)), QString::fromLatin1(c.title)) << c.name;
}

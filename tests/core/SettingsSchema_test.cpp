// SPDX-License-Identifier: MIT
#include "core/SettingsSchema.h"

#include "support/MemorySettingsStore.h"

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// The size check pins the schema to exactly these nine settings. Each setting's name and its
// default are read from an empty store. Output Folder's default is the folder passed as the third
// argument, and the others read their own defaults while that argument is given.
TEST(SettingsSchema, AbsentSettingsReadAsTheirDefaults) {
    const test::MemorySettingsStore empty;
    const struct {
        const SettingSpec& spec;
        const char* name;
        const char* reads;
    } cases[] = {
        {setting::ShadowWidth, "Shadow Width", "30"},
        {setting::Option1, "Option1", "False"},
        {setting::Option2, "Option2", "True"},
        {setting::SaveFormat, "Save Format", ""},
        {setting::OutputFolder, "Output Folder", "/home/ann/Desktop/"},
        {setting::Extension, "Extension", "jpg"},
        {setting::LastFolder, "LastFolder", ""},
        {setting::LastFolderDot, "LastFolderDot", ""},
        {setting::Snapshot, "Snapshot", ""},
    };
    ASSERT_EQ(settingsSchema().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settingName(c.spec), QString::fromLatin1(c.name));
        EXPECT_EQ(readSetting(empty, c.spec, QStringLiteral("/home/ann/Desktop/")),
                  QString::fromLatin1(c.reads));
    }
}

// Writing an empty text records "Shadow Width=" in the store's writes. Reading it back gives the
// empty text, not the default of 30.
TEST(SettingsSchema, AStoredEmptyTextIsNotReplacedByTheDefault) {
    test::MemorySettingsStore store;
    writeSetting(store, setting::ShadowWidth, QString());
    EXPECT_EQ(store.writes, QStringList{QStringLiteral("Shadow Width=")});
    EXPECT_EQ(readSetting(store, setting::ShadowWidth), QString());
}

}  // namespace
}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <span>

namespace penumbrix {

class SettingsStore;

// One stored setting: its name exactly as stored, what it reads as while absent, and for a
// number the range the user is told about. A new setting is one row below.
struct SettingSpec {
    const char* name;
    // The text an absent setting reads as; null where the reader works the default out
    // (the output folder's is the desktop folder).
    const char* defaultText;
    // For a number: the lowest and highest whole values shown to the user; every value more
    // than lowest - 1 and less than highest + 1 is accepted. Both 0 for other settings.
    int lowest = 0;
    int highest = 0;
};

namespace setting {
inline constexpr SettingSpec ShadowWidth{"Shadow Width", "30", 1, 100};
inline constexpr SettingSpec Option1{"Option1", "False"};  // "Save As BMP" selected
inline constexpr SettingSpec Option2{"Option2", "True"};   // "Save As JPG" selected
// The output format by name ("bmp", "jpg", "png", "webp"), beside the two options an older
// version stored alone; absent or unknown, those two decide.
inline constexpr SettingSpec SaveFormat{"Save Format", ""};
inline constexpr SettingSpec OutputFolder{"Output Folder", nullptr};
inline constexpr SettingSpec Extension{"Extension", "jpg"};
inline constexpr SettingSpec LastFolder{"LastFolder", ""};
inline constexpr SettingSpec LastFolderDot{"LastFolderDot", ""};
// The scrambled sample record. Start-up tests it against "" (absent or empty); the loading
// command reads an absent record as "False", which names no file (kSnapshotWhenLoading).
inline constexpr SettingSpec Snapshot{"Snapshot", ""};
inline constexpr char kSnapshotWhenLoading[] = "False";
}  // namespace setting

// Every stored setting, in the order above.
std::span<const SettingSpec* const> settingsSchema();

// The setting's name as a QString.
inline QString settingName(const SettingSpec& spec) { return QString::fromLatin1(spec.name); }

// The stored text of `spec`, or its default while absent. `computedDefault` stands in for a
// default the schema leaves to the reader.
QString readSetting(const SettingsStore& store, const SettingSpec& spec,
                    const QString& computedDefault = QString());
void writeSetting(SettingsStore& store, const SettingSpec& spec, const QString& value);

// The width range of the shadow, as the checks and the window's caption use it.
namespace shadowwidth {
inline constexpr double kAbove = setting::ShadowWidth.lowest - 1;   // accepted: more than this
inline constexpr double kBelow = setting::ShadowWidth.highest + 1;  // and less than this
// The design-time text of the width box, before start-up restores the stored one.
inline constexpr char kDesignText[] = "10";
}  // namespace shadowwidth

}  // namespace penumbrix

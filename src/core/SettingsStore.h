// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// Setting names, exactly as stored.
namespace setting {
inline constexpr char kShadowWidth[] = "Shadow Width";
inline constexpr char kOption1[] = "Option1";
inline constexpr char kOption2[] = "Option2";
inline constexpr char kOutputFolder[] = "Output Folder";
inline constexpr char kExtension[] = "Extension";
inline constexpr char kLastFolder[] = "LastFolder";
inline constexpr char kLastFolderDot[] = "LastFolderDot";
inline constexpr char kSnapshot[] = "Snapshot";
}  // namespace setting

// Per-user store of named text values under application "Tarnwick", section "Penumbrix".
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The stored text, or `defaultText` when the setting is absent. Never writes.
    virtual QString getSetting(const QString& name, const QString& defaultText) const = 0;
    // Stores `value` at once, replacing any earlier value. A failed write is silent.
    virtual void saveSetting(const QString& name, const QString& value) = 0;
};

// Text forms of the defaults, as an absent setting reads.
inline QString settingText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
inline QString settingText(int value) { return QString::number(value); }

}  // namespace penumbrix

namespace penumbrix {

// A stored Boolean's text as start-up reads it: "True"/"False" in any letter case, or a
// number (0 false, any other true). Throws AppError 13 (type mismatch) for anything else.
bool settingToBool(const QString& text);

}  // namespace penumbrix

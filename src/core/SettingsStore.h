// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// Per-user store of named text values (their names and defaults: core/SettingsSchema.h) under
// application "Tarnwick", section "Penumbrix".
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

// A stored Boolean's text as start-up reads it: "True"/"False" in any letter case, or a
// number (0 false, any other true). Throws AppError 13 (type mismatch) for anything else.
bool settingToBool(const QString& text);

}  // namespace penumbrix

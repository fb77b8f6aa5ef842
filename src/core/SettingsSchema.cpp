// SPDX-License-Identifier: MIT
#include "core/SettingsSchema.h"

#include "core/SettingsStore.h"

namespace penumbrix {

namespace {
// The pointers follow the declaration order in the header, which settingsSchema() promises to
// keep.
constexpr const SettingSpec* kSchema[] = {
    &setting::ShadowWidth, &setting::Option1,       &setting::Option2,
    &setting::SaveFormat,  &setting::OutputFolder,  &setting::Extension,
    &setting::LastFolder,  &setting::LastFolderDot, &setting::Snapshot,
};
}  // namespace

std::span<const SettingSpec* const> settingsSchema() { return kSchema; }

QString readSetting(const SettingsStore& store, const SettingSpec& spec,
                    const QString& computedDefault) {
    // Only a null defaultText, as Output Folder has, takes computedDefault; every other spec
    // ignores that argument.
    const QString fallback =
        spec.defaultText ? QString::fromLatin1(spec.defaultText) : computedDefault;
    return store.getSetting(settingName(spec), fallback);
}

void writeSetting(SettingsStore& store, const SettingSpec& spec, const QString& value) {
    // The value is stored as given, and any failure is left to the store.
    store.saveSetting(settingName(spec), value);
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include "app/SettingsStore.h"

namespace penumbrix {

// The store as one INI file: $XDG_CONFIG_HOME/Tarnwick/Penumbrix.conf on Linux
// (~/.config when the variable is unset), section [Penumbrix].
class QtSettingsStore : public SettingsStore {
  public:
    QtSettingsStore();
    // A store in an explicit file, for tests and tools.
    explicit QtSettingsStore(QString iniPath);

    QString getSetting(const QString& name, const QString& defaultText) const override;
    void saveSetting(const QString& name, const QString& value) override;

    QString fileName() const { return m_path; }
    // False when the last write could not be stored.
    bool lastWriteOk() const { return m_lastWriteOk; }

  private:
    QString m_path;
    bool m_lastWriteOk = true;
};

}  // namespace penumbrix

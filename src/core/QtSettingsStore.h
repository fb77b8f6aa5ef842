// SPDX-License-Identifier: MIT
#pragma once

#include "core/SettingsStore.h"

namespace penumbrix {

// The store as one INI file: $XDG_CONFIG_HOME/Tarnwick/Penumbrix.conf on Linux
// (~/.config when the variable is unset), section [Penumbrix]. A write replaces the file
// whole, and only after the new file was read back intact: a full disk or a lost lock
// leaves the earlier store exactly as it was.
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
    bool writeThroughCheckedCopy(const QString& name, const QString& value) const;

    QString m_path;
    bool m_lastWriteOk = true;
};

}  // namespace penumbrix

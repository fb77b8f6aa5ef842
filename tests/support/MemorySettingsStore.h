// SPDX-License-Identifier: MIT
#pragma once

#include "core/SettingsStore.h"

#include <QMap>
#include <QStringList>

namespace penumbrix::test {

// An in-memory store that records every write, in order.
class MemorySettingsStore : public SettingsStore {
  public:
    QString getSetting(const QString& name, const QString& defaultText) const override {
        return values.contains(name) ? values.value(name) : defaultText;
    }
    void saveSetting(const QString& name, const QString& value) override {
        values.insert(name, value);
        writes.append(name + QLatin1Char('=') + value);
    }
    QMap<QString, QString> values;
    QStringList writes;  // "name=value", in order
};

}  // namespace penumbrix::test

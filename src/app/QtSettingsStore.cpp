// SPDX-License-Identifier: MIT
#include "app/QtSettingsStore.h"

#include <QSettings>

namespace penumbrix {

namespace {
const QString kSection = QStringLiteral("Penumbrix");

QString defaultPath() {
    QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tarnwick"),
                    QStringLiteral("Penumbrix"));
    return probe.fileName();
}
}  // namespace

QtSettingsStore::QtSettingsStore() : m_path(defaultPath()) {}

QtSettingsStore::QtSettingsStore(QString iniPath) : m_path(std::move(iniPath)) {}

QString QtSettingsStore::getSetting(const QString& name, const QString& defaultText) const {
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kSection);
    if (!s.contains(name)) return defaultText;
    return s.value(name).toString();
}

void QtSettingsStore::saveSetting(const QString& name, const QString& value) {
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kSection);
    s.setValue(name, value);
    s.endGroup();
    // QSettings writes through a temporary file and a rename, so a failure leaves the old store.
    s.sync();
    m_lastWriteOk = s.status() == QSettings::NoError;
}

}  // namespace penumbrix

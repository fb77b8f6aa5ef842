// SPDX-License-Identifier: MIT
#include "app/QtSettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QUrl>

namespace penumbrix {

namespace {
const QString kSection = QStringLiteral("Penumbrix");

QString defaultPath() {
    // The native format on Linux is INI too, but named .conf (IniFormat would pick .ini).
    QSettings probe(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarnwick"),
                    QStringLiteral("Penumbrix"));
    return probe.fileName();
}
// The text after "name=" in the section, as it stands in the file. QSettings reads an unquoted
// comma as a list separator, which would turn a hand-written "C:/a,b" into two values.
QString rawIniValue(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inSection = false;
    QString found;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line == QLatin1Char('[') + kSection + QLatin1Char(']');
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        const QString key = QUrl::fromPercentEncoding(line.left(eq).trimmed().toUtf8());
        if (key == name) found = line.mid(eq + 1).trimmed();  // the last one wins, as in QSettings
    }
    return found;
}

}  // namespace

QtSettingsStore::QtSettingsStore() : m_path(defaultPath()) {}

QtSettingsStore::QtSettingsStore(QString iniPath) : m_path(std::move(iniPath)) {}

QString QtSettingsStore::getSetting(const QString& name, const QString& defaultText) const {
    QSettings s(m_path, QSettings::IniFormat);
    s.beginGroup(kSection);
    if (!s.contains(name)) return defaultText;
    const QVariant value = s.value(name);
    if (value.typeId() == QMetaType::QStringList) return rawIniValue(m_path, name);
    return value.toString();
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

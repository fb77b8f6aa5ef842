// SPDX-License-Identifier: MIT
#include "core/QtSettingsStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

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
    m_lastWriteOk = writeThroughCheckedCopy(name, value);
}

bool QtSettingsStore::writeThroughCheckedCopy(const QString& name, const QString& value) const {
    // A store linked in from elsewhere is replaced where it really lives, so the link stays.
    const QFileInfo named(m_path);
    const QString file = named.isSymLink() && named.exists() ? named.canonicalFilePath() : m_path;
    const QFileInfo target(file);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) return false;
    // Two copies of the program may write at once; the last write wins, whole.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(2000)) return false;
    // The new file is renamed into place, which a read-only store would not stop by itself.
    if (target.exists() && ::access(QFile::encodeName(m_path).constData(), W_OK) != 0) return false;

    // Everything the store holds now, plus the change. A hand-written value with a bare comma
    // reads as a list; it is carried over as the text it is.
    QList<std::pair<QString, QVariant>> values;
    {
        QSettings current(m_path, QSettings::IniFormat);
        if (current.status() != QSettings::NoError) return false;
        for (const QString& key : current.allKeys()) {
            QVariant v = current.value(key);
            const QString section = kSection + QLatin1Char('/');
            if (v.typeId() == QMetaType::QStringList && key.startsWith(section))
                v = rawIniValue(m_path, key.mid(section.size()));
            values.append({key, v});
        }
    }
    const QString key = kSection + QLatin1Char('/') + name;
    const auto at = std::find_if(values.begin(), values.end(),
                                 [&key](const auto& kv) { return kv.first == key; });
    if (at != values.end())
        at->second = value;
    else
        values.append({key, value});

    QTemporaryFile reserve(folder + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) return false;
    const QString temp = reserve.fileName();
    reserve.close();
    const QString probe = temp + QStringLiteral(".check");
    struct Cleanup {
        QString temp, probe;
        bool keepTemp = false;
        ~Cleanup() {
            QFile::remove(probe);
            if (!keepTemp) QFile::remove(temp);
        }
    } cleanup{temp, probe};

    {
        QSettings out(temp, QSettings::IniFormat);
        out.clear();
        for (const auto& [k, v] : values) out.setValue(k, v);
        out.sync();
        if (out.status() != QSettings::NoError) return false;
    }
    // QSettings takes a write cut short by a full disk for success. Read the new file back
    // under a name it has never seen, so nothing cached stands in for the bytes on disk.
    // A hard link costs no space; where the file system has none, a copy serves (a copy cut
    // short fails the check, which is the safe side).
    if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(probe).constData()) != 0 &&
        !QFile::copy(temp, probe))
        return false;
    {
        QSettings check(probe, QSettings::IniFormat);
        if (check.status() != QSettings::NoError ||
            check.allKeys().size() != static_cast<qsizetype>(values.size()))
            return false;
        for (const auto& [k, v] : values)
            if (check.value(k) != v) return false;
    }
    // Readers that cached the old file notice a change by its size or time; make sure the
    // time differs even when the size does not.
    const QDateTime before = target.exists() ? target.lastModified() : QDateTime();
    if (before.isValid() && QFileInfo(temp).lastModified() <= before) {
        QFile touch(temp);
        if (touch.open(QIODevice::ReadWrite))
            touch.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(file).constData()) != 0)
        return false;
    cleanup.keepTemp = true;
    return true;
}

}  // namespace penumbrix

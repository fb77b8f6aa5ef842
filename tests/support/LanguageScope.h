// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTranslator>

#include <array>
#include <optional>
#include <utility>

namespace penumbrix::test {

// The language variables of the environment set for one test (unset where nullptr), and back
// as they were afterwards; the translators installed meanwhile are removed again, so the
// next test sees the texts as written.
class LanguageScope {
  public:
    LanguageScope(const char* lcAll, const char* lang, const char* language,
                  const char* lcMessages = nullptr) {
        const std::array<const char*, 4> values{lcAll, lang, language, lcMessages};
        for (size_t i = 0; i < kNames.size(); ++i) {
            m_saved[i] = qEnvironmentVariableIsSet(kNames[i])
                             ? std::optional<QByteArray>(qgetenv(kNames[i]))
                             : std::nullopt;
            set(kNames[i], values[i] ? std::optional<QByteArray>(values[i]) : std::nullopt);
        }
    }
    ~LanguageScope() {
        for (size_t i = 0; i < kNames.size(); ++i) set(kNames[i], m_saved[i]);
        QCoreApplication* app = QCoreApplication::instance();
        for (QTranslator* t : app->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

  private:
    static void set(const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    static constexpr std::array<const char*, 4> kNames{"LC_ALL", "LANG", "LANGUAGE", "LC_MESSAGES"};
    std::array<std::optional<QByteArray>, 4> m_saved;
};

}  // namespace penumbrix::test

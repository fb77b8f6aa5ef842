// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <exception>

namespace penumbrix {

// Error numbers of the program's catalogue; the texts are in AppError::catalogueText.
namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kFileNotFound = 53;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidPicture = 481;
inline constexpr int kDialogBufferTooSmall = 20476;
}  // namespace err

// A failure that a guarded procedure reports: a number and a description.
class AppError : public std::exception {
  public:
    // The catalogue's own description for `number`.
    explicit AppError(int number);
    AppError(int number, QString description);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The catalogue text for a number; a generic text for numbers outside it.
    static QString catalogueText(int number);

  private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// Maps the current errno to the nearest catalogue error.
AppError appErrorFromErrno(int errnoValue);

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#include "core/AppError.h"

#include <cerrno>

namespace penumbrix {

AppError::AppError(int number) : AppError(number, catalogueText(number)) {}

AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

QString AppError::catalogueText(int number) {
    switch (number) {
        case err::kInvalidCall:
            return QStringLiteral("Invalid procedure call or argument");
        case err::kOverflow:
            return QStringLiteral("Overflow");
        case err::kOutOfMemory:
            return QStringLiteral("Out of memory");
        case err::kTypeMismatch:
            return QStringLiteral("Type mismatch");
        case err::kFileNotFound:
            return QStringLiteral("File not found");
        case err::kPermissionDenied:
            return QStringLiteral("Permission denied");
        case err::kPathFileAccess:
            return QStringLiteral("Path/File access error");
        case err::kPathNotFound:
            return QStringLiteral("Path not found");
        case err::kInvalidPicture:
            return QStringLiteral("Invalid picture");
        default:
            return QStringLiteral("Application-defined or object-defined error");
    }
}

AppError appErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
        case ENOTDIR:
            return AppError(err::kPathNotFound);
        case EACCES:
        case EPERM:
        case EROFS:
            return AppError(err::kPermissionDenied);
        case ENOMEM:
            return AppError(err::kOutOfMemory);
        default:
            return AppError(err::kPathFileAccess);
    }
}

}  // namespace penumbrix

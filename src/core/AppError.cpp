// SPDX-License-Identifier: MIT
#include "core/AppError.h"

#include <QCoreApplication>

#include <cerrno>

namespace penumbrix {

// Delegates to the two-argument constructor with the catalogue text for the number.
AppError::AppError(int number) : AppError(number, catalogueText(number)) {}

// m_what is built from m_description, which its declaration order initializes first; what()
// returns those UTF-8 bytes for as long as the error exists.
AppError::AppError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8()) {}

// Each text is translated when this runs, under context "AppError", so the language is that of the
// translations installed at the time the error is built.
QString AppError::catalogueText(int number) {
    switch (number) {
        case err::kInvalidCall:
            return QCoreApplication::translate("AppError", "Invalid procedure call or argument");
        case err::kOverflow:
            return QCoreApplication::translate("AppError", "Overflow");
        case err::kOutOfMemory:
            return QCoreApplication::translate("AppError", "Out of memory");
        case err::kTypeMismatch:
            return QCoreApplication::translate("AppError", "Type mismatch");
        case err::kFileNotFound:
            return QCoreApplication::translate("AppError", "File not found");
        case err::kPermissionDenied:
            return QCoreApplication::translate("AppError", "Permission denied");
        case err::kPathFileAccess:
            return QCoreApplication::translate("AppError", "Path/File access error");
        case err::kPathNotFound:
            return QCoreApplication::translate("AppError", "Path not found");
        case err::kInvalidPicture:
            return QCoreApplication::translate("AppError", "Invalid picture");
        // Any number without a case of its own lands here, err::kDialogBufferTooSmall included.
        default:
            return QCoreApplication::translate("AppError",
                                               "Application-defined or object-defined error");
    }
}

// Missing entries and non-folders in a path both become 76 (path not found), never 53. Read-only
// file systems count as permission denied (70). Any other errno, such as ENOSPC, becomes the
// general access error 75.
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

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

inline constexpr char kProductName[] = "Penumbrix";

// The application title for a product name: cut at its last space while longer than 40.
QString appTitleFor(const QString& productName);

}  // namespace penumbrix

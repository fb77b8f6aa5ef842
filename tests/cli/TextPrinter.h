// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <ostream>

// Texts in failure messages as text, not as a list of code units.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

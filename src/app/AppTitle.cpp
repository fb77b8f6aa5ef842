// SPDX-License-Identifier: MIT
#include "app/AppTitle.h"

namespace penumbrix {

QString appTitleFor(const QString& productName) {
    QString title = productName;
    while (title.size() > 40) {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        // A single word longer than 40 has no space to cut at; keep its first 40 characters.
        title = space < 0 ? title.left(40) : title.left(space);
    }
    return title;
}

}  // namespace penumbrix

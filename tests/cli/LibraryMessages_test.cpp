// SPDX-License-Identifier: MIT
#include "cli/LibraryMessages.h"
#include "cli/TextPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace penumbrix {
namespace {

// The handler is called as Qt would call it; installing it here would take the decoders'
// capture away from the rest of this test program.
void raise(QtMsgType type, const char* category, const QString& text) {
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    libraryMessageHandler(type, context, text);
}

TEST(LibraryMessages, DroppedUnlessAskedFor) {
    QStringList shown;
    raise(QtWarningMsg, "default", QStringLiteral("before"));
    {
        LibraryMessages messages([&](const QString& m) { shown << m; });
        raise(QtWarningMsg, "default", QStringLiteral("a warning"));
        raise(QtDebugMsg, "qt.core.plugin.factoryloader", QStringLiteral("checking"));
        raise(QtCriticalMsg, nullptr, QStringLiteral("critical"));
    }
    raise(QtWarningMsg, "default", QStringLiteral("after"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("a warning"),
                                  QStringLiteral("qt.core.plugin.factoryloader: checking"),
                                  QStringLiteral("critical")}));
}

}  // namespace
}  // namespace penumbrix

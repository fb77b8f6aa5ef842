// SPDX-License-Identifier: MIT
#include "support/WindowFixture.h"

#include "app/StartUp.h"

#include <QTest>

namespace penumbrix::test {

// The window is built on the first call, using whatever the fakes hold at that moment. Later calls
// return the same instance.
MainWindow& WindowFixture::window() {
    if (!m_window) m_window = std::make_unique<MainWindow>(fakes.services());
    return *m_window;
}

// Builds the window if needed, then runs start-up on it.
MainWindow& WindowFixture::startUp() {
    formLoad(window());
    return *m_window;
}

// The EXPECT records a failed exposure but still returns the window.
MainWindow& WindowFixture::shown() {
    window().show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    return *m_window;
}

}  // namespace penumbrix::test

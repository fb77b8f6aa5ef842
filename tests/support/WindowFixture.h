// SPDX-License-Identifier: MIT
#pragma once

#include "app/MainWindow.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace penumbrix::test {

// A window on fake services. `window()` builds it on first use, so a test can set up the
// fakes (stored settings, files beside the program) before; `startUp()` also runs start-up.
class WindowFixture : public ::testing::Test {
  protected:
    MainWindow& window();
    MainWindow& startUp();
    // Shows the window and waits until it is exposed (for tests of painting and pointers).
    MainWindow& shown();

    FakeServices fakes;

  private:
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace penumbrix::test

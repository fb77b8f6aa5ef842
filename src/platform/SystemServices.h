// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Services.h"

#include <memory>

namespace penumbrix {

// The real services, owned here: the user's settings store, a random source seeded from the
// time of day, the XDG desktop folder, the file system, the data folder of the running program
// (programFoldersFor), and std::exit. No dialogs, no shell and a desktop that hears nothing:
// the window adds its own Qt dialogs, Qt shell and D-Bus desktop signals, which need Qt Gui.
class SystemServices {
  public:
    // With an event loop (the window) the pump runs Qt's pending events; without one (the
    // command line) it does nothing.
    enum class EventLoop { Qt, None };
    explicit SystemServices(EventLoop loop);
    ~SystemServices();
    SystemServices(const SystemServices&) = delete;
    SystemServices& operator=(const SystemServices&) = delete;

    const Services& services() const { return m_services; }

  private:
    struct Owned;
    std::unique_ptr<Owned> m_owned;
    Services m_services;
};

}  // namespace penumbrix

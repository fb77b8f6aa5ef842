// SPDX-License-Identifier: MIT
#include "platform/SystemServices.h"

#include "core/QtSettingsStore.h"
#include "platform/DesktopFolder.h"
#include "platform/EventPump.h"
#include "platform/ProgramFolders.h"
#include "platform/RandomSource.h"
#include "platform/SystemFileAttributes.h"

#include <cstdio>
#include <cstdlib>

namespace penumbrix {

struct SystemServices::Owned {
    QtEventPump qtPump;
    NullEventPump nullPump;
    QtSettingsStore settings;
    TimeSeededRandom random;
    SystemDesktopLocator desktop;
};

SystemServices::SystemServices(EventLoop loop) : m_owned(std::make_unique<Owned>()) {
    m_services.pump =
        loop == EventLoop::Qt ? static_cast<EventPump*>(&m_owned->qtPump) : &m_owned->nullPump;
    m_services.settings = &m_owned->settings;
    m_services.random = &m_owned->random;
    m_services.desktop = &m_owned->desktop;
    m_services.files = &systemFileAttributes();
    m_services.programFolder = programFoldersFor(runningExecutableFolder()).data;
    // At once: a run's worker threads may still be busy, and the program's static objects
    // must not be torn down under them. Settings are on the disk as soon as they are written.
    m_services.terminate = [] {
        std::fflush(nullptr);
        std::_Exit(0);
    };
}

SystemServices::~SystemServices() = default;

}  // namespace penumbrix

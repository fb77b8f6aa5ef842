// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <dlfcn.h>

// Which shared libraries a process has mapped, for the tests of those opened on demand.
namespace penumbrix::test {

// Whether this process has `library` (a soname or a path) mapped.
inline bool isLoaded(const char* library) {
    void* const handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);  // drops only the reference NOLOAD took
    return handle != nullptr;
}

// What the dynamic loader maps for `program` before its main: the whole chain of needed
// libraries, one a line; empty when the program cannot be started.
inline QByteArray librariesAtStart(const QString& program) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput();
}

}  // namespace penumbrix::test

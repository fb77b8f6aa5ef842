// SPDX-License-Identifier: MIT
#include "decode/OnDemandLibrary.h"

#include "core/AppError.h"

#include <dlfcn.h>

namespace penumbrix {

namespace {

[[noreturn]] void missing(const QString& what) {
    throw AppError(
        err::kInvalidPicture,
        QStringLiteral("This kind of picture needs %1, which cannot be loaded.").arg(what));
}

}  // namespace

OnDemandLibrary::OnDemandLibrary(const char* soname)
    : m_soname(QString::fromLocal8Bit(soname)),
      // Never closed: the decoders may use it until the process ends.
      m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!m_handle) missing(m_soname);
}

void* OnDemandLibrary::address(const char* name) const {
    void* const address = ::dlsym(m_handle, name);
    if (!address) missing(QStringLiteral("%1 (%2)").arg(m_soname, QLatin1String(name)));
    return address;
}

}  // namespace penumbrix

// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace penumbrix {

// A shared library opened the first time a picture needs it instead of when the program starts:
// the codecs of rarely met families (HEIF with its HEVC and AV1 decoders, JPEG XL) would
// otherwise cost every run their loading, which is a good part of a short run's time.
class OnDemandLibrary {
  public:
    // Opens `soname`; throws the invalid-picture error, naming the library, when it cannot.
    explicit OnDemandLibrary(const char* soname);

    // The function `name` of the library as a pointer of type F; throws like the constructor
    // when the library has no such function.
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(address(name));
    }

  private:
    void* address(const char* name) const;

    QString m_soname;
    void* m_handle = nullptr;
};

}  // namespace penumbrix

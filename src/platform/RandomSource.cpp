// SPDX-License-Identifier: MIT
#include "platform/RandomSource.h"

#include <QTime>

namespace penumbrix {

TimeSeededRandom::TimeSeededRandom()
    : m_engine(static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay() /
                                                      1000)) {}

double TimeSeededRandom::nextUnit() {
    // generate_canonical may round up to 1.0 on some libraries; keep the half-open range.
    const double r = std::generate_canonical<double, 53>(m_engine);
    return r < 1.0 ? r : 0.0;
}

}  // namespace penumbrix

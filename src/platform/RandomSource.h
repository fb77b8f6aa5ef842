// SPDX-License-Identifier: MIT
#pragma once

#include <random>

namespace penumbrix {

// A source of random numbers in [0, 1); tests replace it with a fixed answer.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // The next number r with 0 <= r < 1.
    virtual double nextUnit() = 0;
};

// Seeded once from the time of day (seconds since midnight) when constructed.
class TimeSeededRandom : public RandomSource {
  public:
    TimeSeededRandom();
    double nextUnit() override;

  private:
    std::mt19937 m_engine;
};

}  // namespace penumbrix

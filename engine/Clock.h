#pragma once

#include <cstdint>

#include "engine/DateTime.h"

namespace vesperon {

// Where "now" comes from. Passed in, never global, so tests can set any moment.
class Clock {
public:
    virtual ~Clock() = default;
    // The present local clock time (the user's time zone), to the millisecond.
    virtual DateTime Now() const = 0;
    // Milliseconds of a clock that never jumps and stops while the machine sleeps (CLOCK_MONOTONIC).
    virtual std::int64_t MonotonicMs() const = 0;
    // Milliseconds of a clock that never jumps and goes on while the machine sleeps (CLOCK_BOOTTIME).
    virtual std::int64_t BoottimeMs() const = 0;
};

}  // namespace vesperon

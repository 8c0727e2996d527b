#pragma once

#include "engine/Clock.h"

namespace vesperon {

// The machine's clocks; local time honours TZ through the C library.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
    std::int64_t MonotonicMs() const override;
    std::int64_t BoottimeMs() const override;
};

}  // namespace vesperon

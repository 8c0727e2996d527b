/*
 * Reads the machine's clocks as milliseconds: Now turns the real-time clock into local calendar
 * time, the other two read the monotonic and boot-time clocks.
 */
#include "platform/linux/SystemClock.h"

#include <ctime>

namespace vesperon {
namespace {

std::int64_t ReadMs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    // Sub-millisecond parts are dropped, e.g. 5 s and 1'999'999 ns give 5001.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace

DateTime SystemClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const auto date = TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second shows as :60; hold it at :59.999 rather than roll the day.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const int ms = local.tm_sec > 59 ? 999 : static_cast<int>(ts.tv_nsec / 1'000'000);
    const auto time = TryEncodeTime(local.tm_hour, local.tm_min, second, ms);
    // A date or time the encoders reject counts as 0 ms rather than failing.
    return {(date ? date->ms : 0) + (time ? time->ms : 0)};
}

std::int64_t SystemClock::MonotonicMs() const { return ReadMs(CLOCK_MONOTONIC); }

std::int64_t SystemClock::BoottimeMs() const { return ReadMs(CLOCK_BOOTTIME); }

}  // namespace vesperon

#include "engine/QueriedIdle.h"

#include <algorithm>
#include <utility>

namespace vesperon {

QueriedIdle::QueriedIdle(std::unique_ptr<IdleQuery> query, std::unique_ptr<Alarm> alarm, const Clock& clock)
    : query_(std::move(query)), alarm_(std::move(alarm)), clock_(clock) {}

std::string QueriedIdle::Name() const { return query_->Name(); }

void QueriedIdle::Watch(std::int64_t afterMs, Listener listener) {
    listener_ = std::move(listener);
    // A renewed watch (the rule held back by an inhibitor) counts anew, but the idle time shown
    // still goes back to the rule's start.
    if (!watching_) shownFrom_ = clock_.MonotonicMs();
    watching_ = true;
    toldIdle_ = false;
    afterMs_ = std::max<std::int64_t>(afterMs, 0);
    armedAt_ = clock_.MonotonicMs();
    // The first look comes from the event loop, as every other.
    alarm_->Set(0, [this] { Look(); });
}

void QueriedIdle::Stop() {
    watching_ = false;
    toldIdle_ = false;
    alarm_->Clear();
    listener_ = {};
}

std::optional<std::int64_t> QueriedIdle::IdleMs() {
    const std::optional<std::int64_t> reading = query_->IdleMs();
    if (!reading || !watching_) return reading;
    return std::min(*reading, clock_.MonotonicMs() - shownFrom_);
}

void QueriedIdle::Look() {
    if (!watching_) return;
    const std::optional<std::int64_t> reading = query_->IdleMs();
    if (!reading) {
        const auto lost = listener_.lost;
        Stop();
        if (lost) lost();
        return;
    }
    const std::int64_t now = clock_.MonotonicMs();
    // The input the reading speaks of; never before the watch began.
    const std::int64_t input = std::max(now - std::max<std::int64_t>(*reading, 0), armedAt_);
    const auto look = [this] { Look(); };
    // Listeners may renew or stop the watch: each is called last, with nothing read after it.
    if (!toldIdle_) {
        const std::int64_t idleFor = now - input;
        if (idleFor < afterMs_) return alarm_->Set(afterMs_ - idleFor, look);
        toldIdle_ = true;
        lastInput_ = input;
        alarm_->Set(kInputCheckMs, look);
        if (const auto idle = listener_.idle) idle();
        return;
    }
    if (input > lastInput_ + kReadingSlackMs) {
        toldIdle_ = false;
        alarm_->Set(afterMs_ - (now - input), look);
        if (const auto active = listener_.active) active();
        return;
    }
    alarm_->Set(kInputCheckMs, look);
}

}  // namespace vesperon

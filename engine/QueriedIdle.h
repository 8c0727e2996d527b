#pragma once

#include <cstdint>
#include <memory>

#include "engine/Clock.h"
#include "engine/IdleSource.h"

namespace vesperon {

// An idle source made of one that can only be asked: it asks, works out when the watched time
// will be reached if no input comes, and sleeps until then. Input in between is only seen then,
// and the mark moves on by it. Once idle was told, it looks every kInputCheckMs for input (the
// warning lasts 30 seconds, and input must end it at once), until the watch is renewed or stopped.
class QueriedIdle final : public IdleSource {
public:
    static constexpr std::int64_t kInputCheckMs = 1000;
    // Readings and our clock differ by the time an answer takes: input younger than this is noise.
    static constexpr std::int64_t kReadingSlackMs = 250;

    QueriedIdle(std::unique_ptr<IdleQuery> query, std::unique_ptr<Alarm> alarm, const Clock& clock);

    std::string Name() const override;
    void Watch(std::int64_t afterMs, Listener listener) override;
    void Stop() override;
    std::optional<std::int64_t> IdleMs() override;

private:
    void Look();

    std::unique_ptr<IdleQuery> query_;
    std::unique_ptr<Alarm> alarm_;
    const Clock& clock_;
    Listener listener_;
    bool watching_ = false;
    bool toldIdle_ = false;
    std::int64_t afterMs_ = 0;
    std::int64_t armedAt_ = 0;    // monotonic ms of the watch's start: the count never begins earlier
    std::int64_t shownFrom_ = 0;  // monotonic ms since which IdleMs() may count: the first watch's start
    std::int64_t lastInput_ = 0;  // monotonic ms of the input idle was counted from, once told
};

}  // namespace vesperon

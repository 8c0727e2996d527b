#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/IdleSource.h"
#include "engine/Task.h"
#include "engine/Translate.h"

namespace vesperon {

// The longest idle time a rule may wait for: the dialog's count of 999 hours.
inline constexpr std::int32_t kMaxIdleMinutes = kMaxDelayCount * 60;

// A task that falls due once nobody has used the keyboard or the pointer for a while: the warning
// comes 30 seconds before that while, the task at its end.
struct IdleRule {
    std::int32_t minutes = 0;        // 1 to kMaxIdleMinutes
    bool respectInhibitors = false;  // wait while a program keeps the screen awake
    std::int64_t Ms() const { return std::int64_t{minutes} * 60'000; }
    bool operator==(const IdleRule&) const = default;
};

// "1 hour 30 minutes", "45 minutes", "2 hours", "1 minute".
std::string IdleDurationText(std::int32_t minutes, Words words = Words::User);
// The task's due line: "when idle for 1 hour 30 minutes".
std::string IdleRuleText(const IdleRule& rule, Words words = Words::User);
// Hours, minutes and seconds as a clock shows a duration: "0:12:40", "1:30:00", "26:00:00".
std::string DurationClockText(std::int64_t ms);
// The remaining-time line while the rule waits: "Idle 0:12:40 of 1:30:00" ("-:--:--" when the
// source cannot tell).
std::string IdleLineText(std::optional<std::int64_t> idleMs, const IdleRule& rule);
// Why an idle task cannot be set here.
std::string NoIdleSourceMessage();
// Why a stored idle rule did not come back at start-up, for want of a source.
std::string IdleRuleNotResumedMessage(const IdleRule& rule);
// Why a running idle rule stopped: its source went, and no other was found.
std::string IdleSourceLostMessage(const IdleRule& rule);

enum class IdleState {
    Off,      // no rule
    Waiting,  // for the idle time to reach the rule's time less the warning
    Warning,  // the 30 seconds of the warning: input sends it back to Waiting
    Due,      // the task is being carried out
};

// The idle rule's course, from the source's news and the warning's ticks:
//   Waiting --idle at N - 30 s--> Warning (or, respecting inhibitors with one held, Waiting anew for
//                                 a full N - 30 s counted from then, the holders kept)
//   Warning --input--> Waiting (counted from that input)     Warning --30 s--> Due
//   Due --carried out, the program goes on--> Waiting (counted from then)
//   any --source lost--> Off (told)                           any --Stop--> Off
// The warning's 30 seconds are counted on the monotonic clock: a change of the wall clock moves
// nothing.
class IdleTrigger {
public:
    struct Events {
        std::function<void()> warn;           // the warning starts: the task is due in 30 s
        std::function<void()> backToWaiting;  // input during the warning: the warning goes
        std::function<void()> lost;           // the source is gone: the rule cannot go on
    };
    using Holders = std::function<std::vector<std::string>()>;

    IdleTrigger(IdleSource& source, const Clock& clock, Holders holders, Events events);
    IdleTrigger(const IdleTrigger&) = delete;
    IdleTrigger& operator=(const IdleTrigger&) = delete;
    ~IdleTrigger();

    void Start(const IdleRule& rule);
    void Stop();
    // At every tick of the warning: true once its 30 seconds are over (the state is then Due).
    bool DueNow();
    // Milliseconds left of the warning (0 once over); 0 outside it.
    std::int64_t WarningLeftMs() const;
    // The task was carried out and the program goes on (a sleep, a lock): a full wait from now.
    void CarriedOut();

    IdleState State() const { return state_; }
    const IdleRule& Rule() const { return rule_; }
    // Who held the rule back at the last mark, when it respects them; empty otherwise.
    const std::vector<std::string>& HeldBy() const { return heldBy_; }

private:
    void Watch();
    void OnIdle();
    void OnActive();
    void OnLost();

    IdleSource& source_;
    const Clock& clock_;
    Holders holders_;
    Events events_;
    IdleRule rule_;
    IdleState state_ = IdleState::Off;
    std::int64_t dueAt_ = 0;  // monotonic ms at which the warning ends
    std::vector<std::string> heldBy_;
};

}  // namespace vesperon

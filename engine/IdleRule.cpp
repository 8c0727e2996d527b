#include "engine/IdleRule.h"

#include <algorithm>
#include <utility>

#include "engine/Countdown.h"
#include "engine/Translate.h"

namespace vesperon {
namespace {

constexpr std::int64_t kWarningMs = std::int64_t{kWarningSeconds} * 1000;

std::string TwoDigits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string IdleDurationText(std::int32_t minutes, Words words) {
    const std::int32_t hours = minutes / 60;
    const std::int32_t rest = minutes % 60;
    if (hours == 0) return TrNum("%1 minute", "%1 minutes", rest, words);
    if (rest == 0) return TrNum("%1 hour", "%1 hours", hours, words);
    // TRANSLATORS: an idle time of hours and minutes, "1 hour 30 minutes": %1 the hours, %2 the minutes.
    return Fill(Tr("%1 %2", words),
                {TrNum("%1 hour", "%1 hours", hours, words), TrNum("%1 minute", "%1 minutes", rest, words)});
}

std::string IdleRuleText(const IdleRule& rule, Words words) {
    // TRANSLATORS: the due moment of an idle task, "when idle for 45 minutes".
    return Fill(Tr("when idle for %1", words), {IdleDurationText(rule.minutes, words)});
}

std::string DurationClockText(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
    return std::to_string(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" + TwoDigits(seconds % 60);
}

std::string IdleLineText(std::optional<std::int64_t> idleMs, const IdleRule& rule) {
    // TRANSLATORS: the idle time now of the idle time the task waits for, "Idle 0:12:34 of 0:45:00".
    return Fill(Tr("Idle %1 of %2"),
                {idleMs ? DurationClockText(*idleMs) : std::string("-:--:--"), DurationClockText(rule.Ms())});
}

std::string NoIdleSourceMessage() {
    return Tr(
        "This desktop does not tell how long the computer has been left alone (no X11 screen saver "
        "extension, Wayland idle notification, GNOME or KDE idle monitor or logind idle hint), so the "
        "task could never start: it was not set.");
}

std::string IdleRuleNotResumedMessage(const IdleRule& rule) {
    // TRANSLATORS: %1 is the due moment, "when idle for 45 minutes".
    return Fill(Tr("The task to run %1 did not start: this desktop does not tell how long the computer has been left "
                   "alone."),
                {IdleRuleText(rule)});
}

std::string IdleSourceLostMessage(const IdleRule& rule) {
    // TRANSLATORS: %1 is the due moment, "when idle for 45 minutes".
    return Fill(Tr("The task to run %1 was cancelled: the desktop stopped telling how long the computer has been "
                   "left alone."),
                {IdleRuleText(rule)});
}

IdleTrigger::IdleTrigger(IdleSource& source, const Clock& clock, Holders holders, Events events)
    : source_(source), clock_(clock), holders_(std::move(holders)), events_(std::move(events)) {}

IdleTrigger::~IdleTrigger() {
    if (state_ != IdleState::Off) source_.Stop();
}

void IdleTrigger::Start(const IdleRule& rule) {
    rule_ = rule;
    heldBy_.clear();
    Watch();
}

void IdleTrigger::Stop() {
    state_ = IdleState::Off;
    heldBy_.clear();
    source_.Stop();
}

// Waits for the idle time to reach the rule's time less the warning, counted from now at the earliest.
void IdleTrigger::Watch() {
    state_ = IdleState::Waiting;
    source_.Watch(rule_.Ms() - kWarningMs, {[this] { OnIdle(); }, [this] { OnActive(); }, [this] { OnLost(); }});
}

void IdleTrigger::OnIdle() {
    if (state_ != IdleState::Waiting) return;
    if (rule_.respectInhibitors && holders_) {
        heldBy_ = holders_();
        // Held: someone is taken to be there while a program keeps the screen awake.
        if (!heldBy_.empty()) return Watch();
    }
    state_ = IdleState::Warning;
    dueAt_ = clock_.MonotonicMs() + kWarningMs;
    if (events_.warn) events_.warn();
}

void IdleTrigger::OnActive() {
    if (state_ != IdleState::Warning) return;
    state_ = IdleState::Waiting;  // the source counts again from this input
    if (events_.backToWaiting) events_.backToWaiting();
}

void IdleTrigger::OnLost() {
    if (state_ == IdleState::Off) return;
    state_ = IdleState::Off;
    heldBy_.clear();
    if (events_.lost) events_.lost();
}

bool IdleTrigger::DueNow() {
    if (state_ != IdleState::Warning || clock_.MonotonicMs() < dueAt_) return false;
    state_ = IdleState::Due;
    source_.Stop();  // nothing it says changes a request on its way
    return true;
}

std::int64_t IdleTrigger::WarningLeftMs() const {
    if (state_ != IdleState::Warning) return 0;
    return std::max<std::int64_t>(dueAt_ - clock_.MonotonicMs(), 0);
}

void IdleTrigger::CarriedOut() {
    if (state_ == IdleState::Due) Watch();
}

}  // namespace vesperon

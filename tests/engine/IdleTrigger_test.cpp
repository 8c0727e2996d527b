#include "engine/IdleRule.h"

#include <gtest/gtest.h>

#include "engine/QueriedIdle.h"
#include "tests/fakes/Fakes.h"

namespace vesperon {
namespace {

using testing::FakeAlarm;
using testing::FakeClock;
using testing::FakeIdleQuery;

constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;

// The idle rule's course on a clock the test moves, with a source that can only be asked (as the X
// server is): what the trigger tells, in order.
struct IdleRun {
    FakeClock clock;
    FakeIdleQuery* query = nullptr;
    FakeAlarm* alarm = nullptr;
    std::unique_ptr<QueriedIdle> source;
    std::vector<std::string> holders;
    std::vector<std::string> told;
    std::unique_ptr<IdleTrigger> trigger;

    explicit IdleRun(IdleRule rule) {
        auto q = std::make_unique<FakeIdleQuery>(clock);
        auto a = std::make_unique<FakeAlarm>(clock);
        query = q.get();
        alarm = a.get();
        source = std::make_unique<QueriedIdle>(std::move(q), std::move(a), clock);
        trigger = std::make_unique<IdleTrigger>(
            *source, clock, [this] { return holders; },
            IdleTrigger::Events{[this] { told.push_back("warn"); }, [this] { told.push_back("back"); },
                                [this] { told.push_back("lost"); }});
        trigger->Start(rule);
    }
    // Moves the clock on, and ticks the warning once a second while it runs, as the window does.
    void Pass(std::int64_t ms) {
        const std::int64_t end = clock.monotonicMs + ms;
        while (clock.monotonicMs < end) {
            const std::int64_t step = std::min<std::int64_t>(end - clock.monotonicMs, kSecond);
            alarm->Advance(step);
            if (trigger->State() == IdleState::Warning && trigger->DueNow()) told.push_back("due");
        }
    }
    std::string Told() const {
        std::string all;
        for (const std::string& t : told) all += (all.empty() ? "" : " ") + t;
        return all;
    }
};

TEST(IdleTrigger, WarnsAtTheMarkLessThirtySecondsAndIsDueThirtySecondsLater) {
    IdleRun run(IdleRule{90, false});
    run.alarm->Advance(90 * kMinute - 30 * kSecond - 1);
    EXPECT_EQ(run.Told(), "");
    EXPECT_EQ(run.trigger->State(), IdleState::Waiting);
    run.alarm->Advance(1);
    EXPECT_EQ(run.Told(), "warn");
    EXPECT_EQ(run.trigger->State(), IdleState::Warning);
    EXPECT_EQ(run.trigger->WarningLeftMs(), 30 * kSecond);
    run.alarm->Advance(30 * kSecond - 1);
    EXPECT_FALSE(run.trigger->DueNow());  // never before the rule's whole time
    EXPECT_EQ(run.trigger->WarningLeftMs(), 1);
    run.alarm->Advance(1);
    EXPECT_TRUE(run.trigger->DueNow());
    EXPECT_EQ(run.trigger->State(), IdleState::Due);
    EXPECT_FALSE(run.trigger->DueNow());  // once
}

// No polling: while nobody comes, the source is asked once at the start and once at the mark.
TEST(IdleTrigger, WaitingAnHourAsksTwice) {
    IdleRun run(IdleRule{60, false});
    run.alarm->Advance(59 * kMinute + 30 * kSecond - 1);
    EXPECT_EQ(run.query->asked, 1);  // the first look only
    EXPECT_EQ(run.alarm->sets, 2);   // that look, then the wake-up at the computed mark
    EXPECT_EQ(run.Told(), "");
    run.alarm->Advance(1);
    EXPECT_EQ(run.query->asked, 2);
    EXPECT_EQ(run.Told(), "warn");
}

// Input while waiting is seen at the computed mark, and the mark moves on by it.
TEST(IdleTrigger, InputWhileWaitingMovesTheMark) {
    IdleRun run(IdleRule{10, false});
    run.alarm->Advance(4 * kMinute);
    run.query->Input();
    run.alarm->Advance(6 * kMinute);  // 9:30 after the start came and went: input at 4:00 was seen
    EXPECT_EQ(run.Told(), "");
    EXPECT_EQ(run.query->asked, 2);
    run.alarm->Advance(3 * kMinute + 30 * kSecond - 1);
    EXPECT_EQ(run.Told(), "");
    run.alarm->Advance(1);  // 4:00 + 9:30
    EXPECT_EQ(run.Told(), "warn");
}

// The state table, one row a case: what the source says in the warning, and what follows.
TEST(IdleTrigger, InputDuringTheWarningSendsItBackForAFullWait) {
    IdleRun run(IdleRule{2, false});
    run.Pass(90 * kSecond);
    EXPECT_EQ(run.Told(), "warn");
    run.Pass(10 * kSecond);
    run.query->Input();  // someone is there, 20 s before the end
    run.Pass(kSecond);   // seen within the second
    EXPECT_EQ(run.Told(), "warn back");
    EXPECT_EQ(run.trigger->State(), IdleState::Waiting);
    EXPECT_EQ(run.trigger->WarningLeftMs(), 0);
    // A full two minutes from that input: the warning after 1:30 of it, the task after 2:00.
    run.Pass(89 * kSecond - 1);
    EXPECT_EQ(run.Told(), "warn back");
    run.Pass(30 * kSecond + 2 * kSecond);
    EXPECT_EQ(run.Told(), "warn back warn due");
}

TEST(IdleTrigger, StopEndsEverythingInEveryState) {
    for (const std::int64_t stopAfter : {10 * kSecond, 95 * kSecond}) {  // waiting, warning
        IdleRun run(IdleRule{2, false});
        run.Pass(stopAfter);
        run.trigger->Stop();
        EXPECT_EQ(run.trigger->State(), IdleState::Off);
        EXPECT_FALSE(run.alarm->at) << stopAfter;  // no wake-up left
        const int asked = run.query->asked;
        run.Pass(10 * kMinute);
        EXPECT_EQ(run.query->asked, asked) << stopAfter;
        EXPECT_EQ(run.Told(), stopAfter < 90 * kSecond ? "" : "warn") << stopAfter;
    }
}

TEST(IdleTrigger, ASourceThatGoesIsToldOnceAtItsNextLook) {
    for (const std::int64_t goneAfter : {10 * kSecond, 95 * kSecond}) {  // waiting, warning
        IdleRun run(IdleRule{2, false});
        run.Pass(goneAfter);
        run.query->gone = true;
        run.Pass(2 * kMinute);
        EXPECT_EQ(run.trigger->State(), IdleState::Off) << goneAfter;
        EXPECT_EQ(run.Told(), goneAfter < 90 * kSecond ? "lost" : "warn lost") << goneAfter;
        EXPECT_FALSE(run.alarm->at);
    }
}

// The rule counts on the monotonic clock: the wall clock jumping either way moves nothing.
TEST(IdleTrigger, TheWallClockJumpingMovesNothing) {
    for (const std::int64_t jump : {2 * 3600 * kSecond, -2 * 3600 * kSecond}) {
        IdleRun run(IdleRule{2, false});
        run.clock.now.ms += jump;  // while waiting
        run.Pass(90 * kSecond);
        EXPECT_EQ(run.Told(), "warn") << jump;
        run.clock.now.ms += jump;  // during the warning
        run.Pass(30 * kSecond - 1);
        EXPECT_EQ(run.Told(), "warn") << jump;
        run.Pass(1);
        EXPECT_EQ(run.Told(), "warn due") << jump;
    }
}

// A sleep or a lock was carried out, and nobody has touched the machine since: the rule counts a
// full wait again from then, however long the idle time already is.
TEST(IdleTrigger, ASleepActionRearmsForAFullWait) {
    IdleRun run(IdleRule{3, false});
    run.Pass(3 * kMinute);
    EXPECT_EQ(run.Told(), "warn due");
    run.Pass(5 * kSecond);  // the request on its way: nothing the source says counts
    run.trigger->CarriedOut();
    EXPECT_EQ(run.trigger->State(), IdleState::Waiting);
    // Asleep: the monotonic clock stops, the boot-time clock goes on; nothing happens.
    run.clock.boottimeMs += 8 * 3600 * kSecond;
    run.Pass(2 * kMinute + 30 * kSecond - 1);
    EXPECT_EQ(run.Told(), "warn due");
    run.Pass(1);
    EXPECT_EQ(run.Told(), "warn due warn");
}

// "Never one that fires at once": a rule set after hours without input counts from its setting.
TEST(IdleTrigger, ARuleSetWhileLongIdleCountsFromItsStart) {
    IdleRun run(IdleRule{1, false});
    run.query->IdleSince(run.clock.monotonicMs - 5 * 3600 * kSecond);  // nobody here for five hours
    run.Pass(30 * kSecond - 1);
    EXPECT_EQ(run.Told(), "");
    run.Pass(1);
    EXPECT_EQ(run.Told(), "warn");
}

// Inhibitors hold the rule back only when it respects them; it then waits a full time again and
// names who held it.
TEST(IdleTrigger, InhibitorsHoldTheRuleOnlyWhenItRespectsThem) {
    IdleRun ignoring(IdleRule{1, false});
    ignoring.holders = {"mpv: Playing video"};
    ignoring.Pass(30 * kSecond);
    EXPECT_EQ(ignoring.Told(), "warn");
    EXPECT_TRUE(ignoring.trigger->HeldBy().empty());

    IdleRun respecting(IdleRule{1, true});
    respecting.holders = {"mpv: Playing video"};
    respecting.Pass(30 * kSecond);
    EXPECT_EQ(respecting.Told(), "");
    EXPECT_EQ(respecting.trigger->State(), IdleState::Waiting);
    EXPECT_EQ(respecting.trigger->HeldBy(), std::vector<std::string>{"mpv: Playing video"});
    // The idle time shown is the user's, not the time since the holders were looked at.
    respecting.Pass(5 * kSecond);
    EXPECT_EQ(respecting.source->IdleMs(), 35 * kSecond);
    respecting.holders.clear();  // the film ends
    respecting.Pass(25 * kSecond - 1);
    EXPECT_EQ(respecting.Told(), "");
    respecting.Pass(1);  // a full 30 s from the mark at which it was held
    EXPECT_EQ(respecting.Told(), "warn");
    EXPECT_TRUE(respecting.trigger->HeldBy().empty());
}

TEST(IdleTrigger, TheIdleTimeShownNeverPredatesTheRule) {
    IdleRun run(IdleRule{90, false});
    run.query->IdleSince(run.clock.monotonicMs - 3600 * kSecond);
    run.alarm->Advance(12 * kMinute);
    EXPECT_EQ(run.source->IdleMs(), 12 * kMinute);
    run.query->Input();
    run.alarm->Advance(40 * kSecond);
    EXPECT_EQ(run.source->IdleMs(), 40 * kSecond);
}

TEST(IdleTexts, DurationsAndLines) {
    const std::pair<std::int32_t, const char*> durations[] = {
        {1, "1 minute"},           {45, "45 minutes"}, {60, "1 hour"},         {61, "1 hour 1 minute"},
        {90, "1 hour 30 minutes"}, {120, "2 hours"},   {999 * 60, "999 hours"}};
    for (const auto& [minutes, text] : durations) EXPECT_EQ(IdleDurationText(minutes), text);
    EXPECT_EQ(IdleRuleText({90, false}), "when idle for 1 hour 30 minutes");
    EXPECT_EQ(IdleLineText(760'999, {90, false}), "Idle 0:12:40 of 1:30:00");
    EXPECT_EQ(IdleLineText(std::nullopt, {90, false}), "Idle -:--:-- of 1:30:00");
    EXPECT_EQ(IdleLineText(-5, {1, false}), "Idle 0:00:00 of 0:01:00");
    EXPECT_EQ(DurationClockText(26 * 3600 * kSecond + 61 * kSecond), "26:01:01");
}

}  // namespace
}  // namespace vesperon

#pragma once

// Test doubles of the engine's interfaces, shared by every test.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Autostart.h"
#include "engine/Clock.h"
#include "engine/DateTime.h"
#include "engine/Execute.h"
#include "engine/IdleSource.h"
#include "engine/Notifier.h"
#include "engine/ProcessMonitor.h"
#include "engine/ProgramList.h"
#include "engine/Settings.h"
#include "engine/SoundPlayer.h"
#include "engine/TrayHosts.h"

namespace vesperon::testing {

// A clock that shows whatever the test sets. Advance() moves all three clocks together, as on
// a machine that stays awake.
class FakeClock final : public Clock {
public:
    DateTime now{};
    std::int64_t monotonicMs = 1'000'000;
    std::int64_t boottimeMs = 1'000'000;

    DateTime Now() const override { return now; }
    std::int64_t MonotonicMs() const override { return monotonicMs; }
    std::int64_t BoottimeMs() const override { return boottimeMs; }

    void Set(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
        now = {TryEncodeDate(year, month, day)->ms + TryEncodeTime(hour, minute, second, ms)->ms};
    }
    void Advance(std::int64_t ms) {
        now.ms += ms;
        monotonicMs += ms;
        boottimeMs += ms;
    }
};

// The settings key in memory. Values of another type are kept as "not a string".
class MemoryStore final : public KeyValueStore {
public:
    std::map<std::string, std::string, std::less<>> values;
    std::map<std::string, bool, std::less<>> notAString;
    std::vector<std::pair<std::string, std::string>> writes;  // in order
    bool failWrites = false;
    std::string location;  // what Location() names

    std::optional<std::string> ReadString(std::string_view name) const override {
        if (notAString.count(std::string(name))) return std::nullopt;
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool WriteString(std::string_view name, std::string_view text) override {
        writes.emplace_back(std::string(name), std::string(text));
        if (failWrites) return false;
        values[std::string(name)] = std::string(text);
        return true;
    }
    std::string Location() const override { return location; }
};

// The autostart entry as two flags, with a log of what was done.
class FakeAutostart final : public AutostartStore {
public:
    bool user = false;
    bool machine = false;
    bool folder = false;
    bool failWrites = false;  // WriteUserEntry fails and leaves no entry
    std::vector<std::string> log;

    bool UserEntryExists() const override { return user; }
    bool MachineEntryExists() const override { return machine; }
    bool WriteUserEntry() override {
        log.emplace_back("write");
        if (failWrites) return false;
        user = true;
        return true;
    }
    bool RemoveEntry() override {
        log.emplace_back("remove");
        user = false;
        machine = false;
        return true;
    }
    bool EnsureFolder() override {
        log.emplace_back("ensure");
        folder = true;
        return true;
    }
};

// Answers every request with a set answer, or holds it until Answer() is called.
class FakePower final : public PowerService {
public:
    PowerAnswer answer = PowerAnswer::Refused;
    bool hold = false;
    std::vector<PowerRequest> requests;
    Callback pending;

    void Request(PowerRequest request, Callback done) override {
        requests.push_back(request);
        if (hold) {
            pending = std::move(done);
        } else {
            done(answer);
        }
    }
    void Answer(PowerAnswer a) {
        if (pending) std::exchange(pending, nullptr)(a);
    }
};

// Remembers every file it was asked to play.
class RecordingPlayer final : public SoundPlayer {
public:
    std::vector<std::string> played;
    void PlayFile(const std::string& path) override { played.push_back(path); }
};

// Trays as the test sets them; Set() tells the listener, as a panel coming or going would.
class FakeTrayHosts final : public TrayHosts {
public:
    TrayHostState state{true, false, false, true};  // an XEmbed tray, no StatusNotifier watcher

    bool windowManager = true;

    TrayHostState Current() const override { return state; }
    void OnChanged(std::function<void()> changed) override { changed_ = std::move(changed); }
    bool WindowManagerRunning() const override { return windowManager; }
    void Set(TrayHostState next) {
        state = next;
        if (changed_) changed_();
    }

private:
    std::function<void()> changed_;
};

// Keeps what it was asked to show; Cancel() acts as the notification's Cancel button.
class RecordingNotifier final : public Notifier {
public:
    std::vector<std::string> log;  // "show: <summary>" and "withdraw" (of a notice shown), in order
    std::optional<Notice> shown;
    std::function<void()> onCancel;

    bool answers = true;            // a server that takes the notice at once; false: it has not yet
    std::function<void()> pending;  // what waits for an answer that has not come

    void Show(const Notice& notice, std::function<void()> cancel, std::function<void()> posted) override {
        log.push_back("show: " + notice.summary);
        shown = notice;
        onCancel = std::move(cancel);
        if (!posted) return;
        if (answers) return posted();
        pending = std::move(posted);
    }
    void Withdraw() override {
        if (shown) log.emplace_back("withdraw");
        shown.reset();
        onCancel = nullptr;
    }
    void Cancel() {
        if (const auto cancel = std::exchange(onCancel, nullptr)) cancel();
    }
};

// Processes as the test sets them: Start() one, End() it (the watched one is told), and Reuse() its
// PID for a new one. Programs() offers them as the real one does, the test's own process being
// kOwnPid of user kUid.
class FakeProcesses final : public ProcessMonitor {
public:
    static constexpr std::uint32_t kUid = 1000;
    static constexpr std::int64_t kOwnPid = 777;
    static constexpr std::int64_t kParentPid = 700;
    std::map<std::int64_t, ProcessInfo> running;
    std::int64_t watched = 0;
    bool cannotWatch = false;  // as without pidfds
    mutable int listings = 0;  // how often Programs() was asked

    ProcessInfo& Start(std::int64_t pid, std::string name, std::string commandLine = {}, std::uint32_t uid = kUid) {
        ProcessInfo& process = running[pid];
        process = {pid, kParentPid, uid, std::move(name), std::move(commandLine), nextStart_++, false, false};
        return process;
    }
    std::optional<ProcessInfo> Find(std::int64_t pid) const override {
        const auto it = running.find(pid);
        if (it == running.end()) return std::nullopt;
        return it->second;
    }
    std::vector<ProcessInfo> Programs() const override {
        ++listings;
        std::vector<ProcessInfo> all;
        for (const auto& [pid, process] : running) all.push_back(process);
        return ProgramsToOffer(all, {kUid, kOwnPid, kParentPid});
    }
    bool WatchEnd(std::int64_t pid, std::uint64_t startTime, std::function<void()> ended) override {
        StopWatching();
        if (cannotWatch) return false;
        const auto it = running.find(pid);
        watched = pid;
        ended_ = std::move(ended);
        // Gone, or its PID given to another: told at once.
        if (it == running.end() || (startTime != 0 && it->second.startTime != startTime)) End(pid);
        return true;
    }
    void StopWatching() override {
        watched = 0;
        ended_ = nullptr;
    }
    void End(std::int64_t pid) {
        running.erase(pid);
        if (pid != watched) return;
        watched = 0;
        if (const auto ended = std::exchange(ended_, nullptr)) ended();
    }
    // The process ends and a new one is given its PID.
    void Reuse(std::int64_t pid, std::string name) {
        End(pid);
        Start(pid, std::move(name));
    }

private:
    std::function<void()> ended_;
    std::uint64_t nextStart_ = 5000;
};

// Wake-ups the test rings by moving the clock: Advance() rings every alarm due by then, in order.
class FakeAlarm final : public Alarm {
public:
    explicit FakeAlarm(FakeClock& clock) : clock_(clock) {}
    std::optional<std::int64_t> at;  // monotonic ms of the wake-up set, if any
    int sets = 0;                    // how many wake-ups were set

    void Set(std::int64_t inMs, std::function<void()> ring) override {
        at = clock_.monotonicMs + std::max<std::int64_t>(inMs, 0);
        ring_ = std::move(ring);
        ++sets;
    }
    void Clear() override {
        at.reset();
        ring_ = nullptr;
    }
    // Moves the clock on by ms, ringing on the way what falls due (a ring may set the next).
    void Advance(std::int64_t ms) {
        const std::int64_t end = clock_.monotonicMs + ms;
        while (at && *at <= end) {
            clock_.Advance(*at - clock_.monotonicMs);
            at.reset();
            if (const auto ring = std::exchange(ring_, nullptr)) ring();
        }
        clock_.Advance(end - clock_.monotonicMs);
    }

private:
    FakeClock& clock_;
    std::function<void()> ring_;
};

// Idle time as the test makes it: Input() is a key press now; Gone() takes the source away.
class FakeIdleQuery final : public IdleQuery {
public:
    explicit FakeIdleQuery(const FakeClock& clock) : clock_(clock), lastInput_(clock.monotonicMs) {}
    bool gone = false;
    int asked = 0;

    std::string Name() const override { return "fake idle"; }
    std::optional<std::int64_t> IdleMs() override {
        ++asked;
        if (gone) return std::nullopt;
        return clock_.monotonicMs - lastInput_;
    }
    void Input() { lastInput_ = clock_.monotonicMs; }
    void IdleSince(std::int64_t monotonicMs) { lastInput_ = monotonicMs; }

private:
    const FakeClock& clock_;
    std::int64_t lastInput_;
};

// An idle source the test drives itself: Idle(), Active(), Lose() tell the listener.
class FakeIdleSource final : public IdleSource {
public:
    std::optional<std::int64_t> watchedMs;  // the time watched for, while watching
    int watches = 0;
    std::optional<std::int64_t> idleMs;
    bool following = false;
    std::string name = "fake idle";

    std::string Name() const override { return name; }
    void Watch(std::int64_t afterMs, Listener listener) override {
        watchedMs = afterMs;
        listener_ = std::move(listener);
        ++watches;
    }
    void Stop() override {
        watchedMs.reset();
        listener_ = {};
    }
    std::optional<std::int64_t> IdleMs() override { return idleMs; }
    void Follow(bool on) override { following = on; }

    void Idle() {
        if (const auto idle = listener_.idle) idle();
    }
    void Active() {
        if (const auto active = listener_.active) active();
    }
    void Lose() {
        if (const auto lost = std::exchange(listener_, {}).lost) lost();
    }

private:
    Listener listener_;
};

// The desktop's idle pieces as the test sets them: the next source FindSource() hands out (none
// after it was taken, unless the test gives another), and the programs that keep the screen awake.
class FakeIdleDesktop final : public IdleDesktop {
public:
    std::unique_ptr<IdleSource> next;
    FakeIdleSource* handedOut = nullptr;  // the last fake source handed out
    std::vector<std::string> holders;
    int looks = 0;

    // Gives a fresh fake source to the next look.
    FakeIdleSource& Offer() {
        auto source = std::make_unique<FakeIdleSource>();
        FakeIdleSource& offered = *source;
        next = std::move(source);
        return offered;
    }
    std::unique_ptr<IdleSource> FindSource() override {
        ++looks;
        if (next) handedOut = dynamic_cast<FakeIdleSource*>(next.get());
        return std::move(next);
    }
    std::vector<std::string> ScreenKeptAwakeBy() override { return holders; }
};

}  // namespace vesperon::testing

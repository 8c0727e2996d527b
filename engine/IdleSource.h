#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesperon {

// Where the time since the user's last keyboard or pointer input comes from: the display server,
// the compositor, the desktop or logind.
class IdleSource {
public:
    struct Listener {
        std::function<void()> idle;    // no input for the watched time
        std::function<void()> active;  // input again, after idle was told
        std::function<void()> lost;    // the source has gone: nothing more will be told
    };
    virtual ~IdleSource() = default;
    // What the status names it by.
    virtual std::string Name() const = 0;
    // Tells idle once no input has come for afterMs, counted from this call or from the last input,
    // whichever is later; then active at the next input, then idle again after another afterMs
    // without input, and so on until Stop(). A new call replaces the watch and counts anew. The
    // listener is called on the caller's thread, never from inside this call.
    virtual void Watch(std::int64_t afterMs, Listener listener) = 0;
    virtual void Stop() = 0;
    // Milliseconds since the last input, as the watch counts them (never from before it began);
    // nothing where the source cannot tell now.
    virtual std::optional<std::int64_t> IdleMs() = 0;
    // While on (the window shows the idle time), IdleMs() stays exact on sources that otherwise
    // only know it once the watched time has passed.
    virtual void Follow(bool on) { (void)on; }
};

// A source that can be asked the idle time at any moment (the X server, a desktop's idle monitor,
// logind); QueriedIdle turns it into an IdleSource that sleeps until the mark can be reached.
class IdleQuery {
public:
    virtual ~IdleQuery() = default;
    virtual std::string Name() const = 0;
    // Milliseconds since the last input; nothing when the source has gone or did not answer.
    virtual std::optional<std::int64_t> IdleMs() = 0;
};

// One wake-up at a time, on a clock that stops while the machine sleeps (as the idle time does).
class Alarm {
public:
    virtual ~Alarm() = default;
    // Calls ring once, inMs from now (at once for 0 or less), on the caller's thread, never from
    // inside this call. Replaces the wake-up set before.
    virtual void Set(std::int64_t inMs, std::function<void()> ring) = 0;
    virtual void Clear() = 0;
};

// What the desktop tells of the user's presence.
class IdleDesktop {
public:
    virtual ~IdleDesktop() = default;
    // The best source of idle time this session offers, looked for now (each look is bounded in
    // time); nothing when there is none.
    virtual std::unique_ptr<IdleSource> FindSource() = 0;
    // The programs that keep the screen awake now (players, presentations), each as
    // "name: reason"; empty when none does or none can be asked.
    virtual std::vector<std::string> ScreenKeptAwakeBy() = 0;
};

}  // namespace vesperon

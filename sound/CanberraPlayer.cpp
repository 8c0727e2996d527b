#include "sound/CanberraPlayer.h"

#include <canberra.h>
#include <dlfcn.h>

#include "loader/LibraryFunction.h"

namespace vesperon {
namespace {

// The part of libcanberra we use. The library (with the codecs and back ends it brings) is loaded
// with the first cue rather than at start: a day in the tray without a sound need not carry it.
struct Canberra {
    decltype(&ca_context_create) context_create = nullptr;
    decltype(&ca_context_change_props_full) context_change_props_full = nullptr;
    decltype(&ca_context_open) context_open = nullptr;
    decltype(&ca_context_play_full) context_play_full = nullptr;
    decltype(&ca_context_cancel) context_cancel = nullptr;
    decltype(&ca_context_destroy) context_destroy = nullptr;
    decltype(&ca_proplist_create) proplist_create = nullptr;
    decltype(&ca_proplist_sets) proplist_sets = nullptr;
    decltype(&ca_proplist_destroy) proplist_destroy = nullptr;
    bool loaded = false;
};

// Null when the library or one of its functions is missing: then no cue plays, as without a device.
const Canberra* LoadCanberra() {
    static const Canberra api = [] {
        Canberra a;
        // Never unloaded, like its back ends (see KeepBackEndsLoaded).
        a.loaded = OpenLibrary("libcanberra.so.0", {{"ca_context_create", a.context_create},
                                                    {"ca_context_change_props_full", a.context_change_props_full},
                                                    {"ca_context_open", a.context_open},
                                                    {"ca_context_play_full", a.context_play_full},
                                                    {"ca_context_cancel", a.context_cancel},
                                                    {"ca_context_destroy", a.context_destroy},
                                                    {"ca_proplist_create", a.proplist_create},
                                                    {"ca_proplist_sets", a.proplist_sets},
                                                    {"ca_proplist_destroy", a.proplist_destroy}});
        return a;
    }();
    return api.loaded ? &api : nullptr;
}

ca_context* OpenContext(const Canberra& ca) {
    ca_context* context = nullptr;
    if (ca.context_create(&context) != CA_SUCCESS) return nullptr;
    ca_proplist* props = nullptr;
    if (ca.proplist_create(&props) == CA_SUCCESS) {
        ca.proplist_sets(props, CA_PROP_APPLICATION_NAME, "Vesperon");
        ca.proplist_sets(props, CA_PROP_APPLICATION_ID, "vesperon");
        ca.context_change_props_full(context, props);
        ca.proplist_destroy(props);
    }
    // Opening here only saves the first cue the wait; without a device it fails, and every play
    // tries again, so a sound server that starts later is found.
    ca.context_open(context);
    return context;
}

// libcanberra's back ends are modules it loads and, in ca_context_destroy, unloads again. The ALSA
// back end's playing thread reports the cue's end and then runs on for a moment in the module's
// code: unloading it then makes that thread jump into unmapped memory (seen as a crash when a
// context is destroyed just after a cue ends, e.g. "Close" during the click cue). Taking a
// reference of our own to every loaded back end keeps them mapped for the life of the process.
void KeepBackEndsLoaded() {
    for (const char* module : {"libcanberra-alsa.so", "libcanberra-pulse.so", "libcanberra-oss.so",
                               "libcanberra-gstreamer.so", "libcanberra-null.so", "libcanberra-multi.so"}) {
        // RTLD_NOLOAD: only modules already loaded; the handle is deliberately never closed.
        dlopen(module, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace

CanberraPlayer::CanberraPlayer() = default;

CanberraPlayer::~CanberraPlayer() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

void CanberraPlayer::PlayFile(const std::string& path) {
    if (path.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        // A cue not yet handed on is simply replaced: only the latest one matters.
        pending_ = path;
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

bool CanberraPlayer::WaitUntilQuiet(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return quiet_.wait_for(lock, timeout, [this] { return !pending_ && !busy_ && finished_ >= started_; });
}

void CanberraPlayer::Run() {
    const Canberra* ca = nullptr;
    ca_context* context = nullptr;
    std::uint32_t id = 0;  // the worker's own count; started_ follows it once a cue is under way
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) break;
        const std::string path = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();

        if (!ca) ca = LoadCanberra();
        if (ca && !context) context = OpenContext(*ca);
        bool started = false;
        if (context) {
            // The cue still playing makes way for the new one.
            if (id != 0) ca->context_cancel(context, id);
            ++id;
            ca_proplist* props = nullptr;
            if (ca->proplist_create(&props) == CA_SUCCESS) {
                ca->proplist_sets(props, CA_PROP_MEDIA_FILENAME, path.c_str());
                ca->proplist_sets(props, CA_PROP_MEDIA_ROLE, "event");
                started = ca->context_play_full(context, id, props, &CanberraPlayer::OnFinished, this) == CA_SUCCESS;
                ca->proplist_destroy(props);
            }
        }

        lock.lock();
        busy_ = false;
        if (started) started_ = id;
        quiet_.notify_all();
    }
    lock.unlock();
    // Stops a cue still playing; libcanberra reports it finished before this returns.
    if (context) {
        KeepBackEndsLoaded();
        ca->context_destroy(context);
    }
}

// libcanberra calls this from its own threads, and may call it twice for one cue (once when it
// ends, again when the context goes): ids make that harmless.
void CanberraPlayer::OnFinished(ca_context*, std::uint32_t id, int, void* self) {
    static_cast<CanberraPlayer*>(self)->Finished(id);
}

void CanberraPlayer::Finished(std::uint32_t id) {
    {
        const std::lock_guard lock(mutex_);
        if (id > finished_) finished_ = id;
    }
    quiet_.notify_all();
}

}  // namespace vesperon

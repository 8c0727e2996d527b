#include "sound/CanberraPlayer.h"

#include <canberra.h>
#include <dlfcn.h>

namespace vesperon {
namespace {

ca_context* OpenContext() {
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS) return nullptr;
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Vesperon", CA_PROP_APPLICATION_ID, "vesperon",
                            nullptr);
    // Opening here only saves the first cue the wait; without a device it fails, and every play
    // tries again, so a sound server that starts later is found.
    ca_context_open(context);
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

        if (!context) context = OpenContext();
        bool started = false;
        if (context) {
            // The cue still playing makes way for the new one.
            if (id != 0) ca_context_cancel(context, id);
            ++id;
            ca_proplist* props = nullptr;
            if (ca_proplist_create(&props) == CA_SUCCESS) {
                ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, path.c_str());
                ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event");
                started = ca_context_play_full(context, id, props, &CanberraPlayer::OnFinished, this) == CA_SUCCESS;
                ca_proplist_destroy(props);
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
        ca_context_destroy(context);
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

#include "platform/linux/IdleDesktop.h"

#include <algorithm>

#include <QObject>
#include <QTimer>

#include "engine/QueriedIdle.h"
#include "platform/linux/BusIdle.h"
#include "platform/linux/WaylandIdle.h"
#include "platform/linux/X11Idle.h"

namespace vesperon {
namespace {

// A precise timer: a coarse one may ring 5 % early, which for an hour's wait is three minutes.
class QtAlarm final : public Alarm {
public:
    QtAlarm() {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            if (ring_) ring_();
        });
    }
    void Set(std::int64_t inMs, std::function<void()> ring) override {
        ring_ = std::move(ring);
        // QTimer counts in int milliseconds: a longer wait wakes early and looks again.
        timer_.start(static_cast<int>(std::clamp<std::int64_t>(inMs, 0, std::int64_t{1} << 30)));
    }
    void Clear() override {
        timer_.stop();
        ring_ = nullptr;
    }

private:
    QTimer timer_;
    std::function<void()> ring_;
};

}  // namespace

std::unique_ptr<IdleSource> LinuxIdleDesktop::FindSource() {
    if (auto wayland = FindWaylandIdle(clock_)) return wayland;
    const auto queried = [this](std::unique_ptr<IdleQuery> query) -> std::unique_ptr<IdleSource> {
        return std::make_unique<QueriedIdle>(std::move(query), std::make_unique<QtAlarm>(), clock_);
    };
    if (auto x11 = FindX11Idle()) return queried(std::move(x11));
    if (auto mutter = FindMutterIdle()) return queried(std::move(mutter));
    if (auto kde = FindKdeIdle()) return queried(std::move(kde));
    if (auto logind = FindLogindIdle(clock_)) return queried(std::move(logind));
    return nullptr;
}

std::vector<std::string> LinuxIdleDesktop::ScreenKeptAwakeBy() { return IdleInhibitorHolders(); }

}  // namespace vesperon

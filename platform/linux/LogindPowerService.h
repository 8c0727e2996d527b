#pragma once

#include "engine/Execute.h"

namespace vesperon {

// Power requests through systemd-logind on the system bus, never interactive.
class LogindPowerService final : public PowerService {
public:
    explicit LogindPowerService(int timeoutMs = 3000);
    void Request(std::uint32_t flags, Callback done) override;

private:
    int timeoutMs_;
};

}  // namespace vesperon

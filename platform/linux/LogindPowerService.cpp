#include "platform/linux/LogindPowerService.h"

namespace vesperon {

// Placeholder until the logind client lands: refuses everything.
LogindPowerService::LogindPowerService(int timeoutMs) : timeoutMs_(timeoutMs) {}
PowerAnswer LogindPowerService::Request(std::uint32_t) { return PowerAnswer::Refused; }

}  // namespace vesperon

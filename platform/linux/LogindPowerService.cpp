#include "platform/linux/LogindPowerService.h"

namespace vesperon {

// Placeholder until the logind client lands: refuses everything.
LogindPowerService::LogindPowerService(int timeoutMs) : timeoutMs_(timeoutMs) {}
void LogindPowerService::Request(std::uint32_t, Callback done) { done(PowerAnswer::Refused); }

}  // namespace vesperon

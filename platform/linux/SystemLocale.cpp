#include "platform/linux/SystemLocale.h"

namespace vesperon {

// Placeholder until the LC_TIME reader lands.
LocaleInfo LocaleFromSystem() { return LocaleInfo::English(); }

}  // namespace vesperon

#pragma once

#include "engine/LocaleInfo.h"

namespace vesperon {

// The user's LC_TIME conventions, read with nl_langinfo and turned into the picture letters.
LocaleInfo LocaleFromSystem();

}  // namespace vesperon

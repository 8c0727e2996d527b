#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesperon {

// The languages the user asked for, first choice first, as gettext reads the environment: the
// LANGUAGE list (unless the locale is C or POSIX, where gettext ignores it), then the first of
// LC_ALL, LC_MESSAGES and LANG that is set. Each code loses its encoding and modifier and is
// followed by its language alone: "pt_BR.UTF-8" gives "pt_BR", then "pt". English is "en".
// Nothing for the C locale or an empty environment.
std::vector<std::string> MessageLanguages(const std::function<const char*(const char*)>& environment);

}  // namespace vesperon

#pragma once

// The program's texts go through the "vesperon" gettext catalogue. The English text is the key:
// with no catalogue for the user's language every text reads exactly as written here.

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for the catalogue without translating it: for tables built before the locale is set.
// Translate it with Tr() where it is shown.
#define N_(text) text

namespace vesperon {

inline constexpr char kTextDomain[] = "vesperon";

// Whose words: the user's language, or English whatever the language (the JSON form's values).
enum class Words { User, English };

// The text in the user's language.
std::string Tr(const char* text);
std::string Tr(const char* text, Words words);
// The singular or plural form for n ("%1 hour(s)"): English keeps the given forms.
std::string TrN(const char* one, const char* many, long long n);
// TrN with %1 filled with n: TrNum("%1 hour(s)", "%1 hour(s)", 3) is "3 hour(s)".
std::string TrNum(const char* one, const char* many, long long n, Words words = Words::User);
// A text whose English words mean more than one thing, told apart by a context ("menu", "Close").
std::string TrC(const char* context, const char* text);

// The text with %1 ... %9 replaced by the values, in one pass: a value holding "%2" stays as it is.
// A "%" not followed by a digit that names a value is kept.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// Points the catalogue at its folder (<folder>/<lang>/LC_MESSAGES/vesperon.mo), UTF-8 output.
// The first folder of: the environment's VESPERON_LOCALEDIR, <program folder>/../share/locale when it
// holds catalogues, the build tree's folder, the system's folder.
void BindCatalogue(const std::string& programFolder);
// The folder BindCatalogue chose (for the help page's language and tests).
std::string CatalogueFolder();

}  // namespace vesperon

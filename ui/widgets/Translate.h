#pragma once

// The windows' side of the catalogue (engine/Translate.h): the same texts as QString.

#include <QString>

#include "engine/Translate.h"

namespace vesperon::ui {

// The text in the user's language.
inline QString QTr(const char* text) { return QString::fromStdString(Tr(text)); }
// A text told apart from the same English words by a context.
inline QString QTrC(const char* context, const char* text) { return QString::fromStdString(TrC(context, text)); }
// The singular or plural form for n with %1 filled with n.
inline QString QTrNum(const char* one, const char* many, long long n) {
    return QString::fromStdString(TrNum(one, many, n));
}

}  // namespace vesperon::ui

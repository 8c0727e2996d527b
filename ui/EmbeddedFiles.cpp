#include "ui/EmbeddedFiles.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitAssetsResource() { Q_INIT_RESOURCE(assets); }

namespace vesperon::ui {

void InitAssets() {
    static const bool done = (InitAssetsResource(), true);
    (void)done;
}

// Placeholder until the files land: nothing is written.
EmbeddedFiles::EmbeddedFiles() { InitAssets(); }
EmbeddedFiles::~EmbeddedFiles() = default;

}  // namespace vesperon::ui

#pragma once

#include <QWidget>

#include "ui/AppContext.h"

namespace vesperon::ui {

// The picture shown for a moment after start-up; no keys, no clicks.
class TfrmSplash final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(AppContext& ctx);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace vesperon::ui

#pragma once

#include <QWidget>

#include "ui/AppContext.h"

class QLabel;

namespace vesperon::ui {

class Shape;

// The picture shown for a moment after start-up; no keys, no clicks.
class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    SplashWindow();

    // Each control's object name is given beside it.
    struct Controls {
        QWidget* body = nullptr;           // Panel1
        Shape* frame = nullptr;            // Shape1
        QLabel* picture = nullptr;         // Image2
        Shape* iconHatch = nullptr;        // Shape3
        QLabel* icon = nullptr;            // imgIcon
        QLabel* copyrightLabel = nullptr;  // Label1
    };

    const Controls& ForTest() const { return ui_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();

    Controls ui_;
};

}  // namespace vesperon::ui

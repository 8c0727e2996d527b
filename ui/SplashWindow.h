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
    explicit SplashWindow(AppContext& ctx);

    // Controls, by their names.
    QWidget* Panel1 = nullptr;
    Shape* Shape1 = nullptr;
    QLabel* Image2 = nullptr;
    Shape* Shape3 = nullptr;
    QLabel* imgIcon = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
};

}  // namespace vesperon::ui

#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QPointer>

#include "ui/widgets/ClickLabel.h"

namespace vesperon::ui {

// Link buttons of one window: a picture and a label over it that run the same command.
// The label under the pointer turns the hover colour and the others go back to the link colour.
class LinkGroup : public QObject {
    Q_OBJECT
public:
    explicit LinkGroup(QObject* parent = nullptr) : QObject(parent) {}
    // Makes label (and picture, when given) a link; onClick runs on a click on either.
    void Add(ClickLabel* picture, ClickLabel* label, std::function<void()> onClick);
    // The pointer is over this link's picture or label.
    void Hover(ClickLabel* label);
    // The pointer is over the window's background: every link at rest.
    void Rest();
    // Routes the pointer moving over these widgets to Rest().
    void RestOn(std::initializer_list<QWidget*> widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<ClickLabel>> labels_;
};

// Runs handler whenever the pointer enters or moves over the widget itself (not over a child that
// takes the move).
void OnPointerMove(QWidget* widget, std::function<void()> handler);

}  // namespace vesperon::ui

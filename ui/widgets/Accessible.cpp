#include "ui/widgets/Accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLabel>
#include <QMetaObject>

#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/FramelessDialog.h"
#include "ui/widgets/ReadOut.h"
#include "ui/widgets/Shape.h"

namespace vesperon::ui {
namespace {

constexpr const char* kDecorativeProperty = "vesperonDecorative";
constexpr const char* kRoleProperty = "vesperonAccessibleRole";

// A window or a panel: its children are the widgets a screen reader reads (not the decorative ones),
// in the order of the window's focus chain: the Tab order for controls, the order they were made in
// for the rest. A panel comes where its first control comes.
class ContainerAccessible final : public QAccessibleWidget {
public:
    explicit ContainerAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::Role role() const override {
        const QVariant role = widget()->property(kRoleProperty);
        if (role.isValid()) return static_cast<QAccessible::Role>(role.toInt());
        return widget()->isWindow() ? QAccessible::Window : QAccessible::Grouping;
    }

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object()) return -1;
        return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
    }

private:
    QList<QWidget*> Children() const {
        QWidget* container = widget();
        QWidget* window = container->window();
        QList<QWidget*> children;
        // Bounded: the chain is a ring through every widget of the window.
        int left = 100000;
        for (QWidget* w = window->nextInFocusChain(); w && w != window && left > 0; w = w->nextInFocusChain(), --left) {
            QWidget* child = w;
            while (child && child->parentWidget() != container) child = child->parentWidget();
            if (child && !child->isWindow() && !IsDecorative(child) && !children.contains(child))
                children.append(child);
        }
        return children;
    }
};

// A label that acts on a click (see ClickLabel::SetControl), or a plain one: a text or a picture.
class LabelAccessible final : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClickLabel* label) : QAccessibleWidget(label) {}

    QAccessible::Role role() const override {
        if (Label()->IsControl()) return Label()->ControlRole();
        return Label()->text().isEmpty() && !Label()->pixmap().isNull() ? QAccessible::Graphic
                                                                        : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override {
        ClickLabel* label = Label();
        switch (kind) {
        case QAccessible::Name:
            if (label->IsControl()) return label->ControlName();
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        case QAccessible::Accelerator: return label->ControlKeys();
        default: return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Label()->IsControl() && Label()->isEnabled()) names.prepend(pressAction());
        return names;
    }

    // Later, from the event loop: the press may open a modal window, and the screen reader waits for
    // the answer to its request.
    void doAction(const QString& name) override {
        if (name == pressAction() && Label()->IsControl()) {
            QMetaObject::invokeMethod(Label(), &ClickLabel::Activate, Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction() && !Label()->ControlKeys().isEmpty()) return {Label()->ControlKeys()};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

class ReadOutAccessible final : public QAccessibleWidget {
public:
    explicit ReadOutAccessible(ReadOut* readOut) : QAccessibleWidget(readOut, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return Read()->Text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Read()->Menu()) names.prepend(showMenuAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == showMenuAction() && Read()->Menu()) {
            QMetaObject::invokeMethod(Read(), &ReadOut::ShowMenu, Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    ReadOut* Read() const { return static_cast<ReadOut*>(widget()); }
};

class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return static_cast<Announcer*>(widget())->LastText();
        return QAccessibleWidget::text(kind);
    }
};

// A list named by its purpose; the shown item is its text, which screen readers read as its value. The
// open list of items is its one child, as with Qt's own lists.
class ChoiceAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChoiceAccessible(ChoiceBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.hasPopup = true;
        state.expanded = Box()->view()->isVisible();
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name != showMenuAction()) return QAccessibleWidget::doAction(name);
        if (!Box()->isEnabled()) return;
        // Later, from the event loop, as a press on the other controls.
        QMetaObject::invokeMethod(
            Box(), [box = Box()] { box->view()->isVisible() ? box->hidePopup() : box->showPopup(); },
            Qt::QueuedConnection);
    }

    // The text: the shown item, read only.
    QString text(int start, int end) const override { return Box()->currentText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Box()->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    ChoiceBox* Box() const { return static_cast<ChoiceBox*>(widget()); }
};

// Asked for every class of an object from its own up; answers only for the object's own class, which
// Qt's own interfaces do not know, and leaves every other widget to them.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (auto* label = qobject_cast<ClickLabel*>(widget)) return new LabelAccessible(label);
    if (auto* readOut = qobject_cast<ReadOut*>(widget)) return new ReadOutAccessible(readOut);
    if (auto* announcer = qobject_cast<Announcer*>(widget)) return new AnnouncerAccessible(announcer);
    if (auto* box = qobject_cast<ChoiceBox*>(widget)) return new ChoiceAccessible(box);
    if (qobject_cast<Panel*>(widget) || qobject_cast<FramelessDialog*>(widget) ||
        widget->property(kRoleProperty).isValid()) {
        return new ContainerAccessible(widget);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(&MakeInterface); }

void SetDecorative(QWidget* widget) {
    widget->setProperty(kDecorativeProperty, true);
    // Qt tells of every new text of a label that has no accessible name of its own.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->accessibleName().isEmpty()) {
        label->setAccessibleName(label->objectName().isEmpty() ? QStringLiteral("decoration") : label->objectName());
    }
}

bool IsDecorative(const QWidget* widget) {
    return widget->property(kDecorativeProperty).toBool() || qobject_cast<const Shape*>(widget) ||
           qobject_cast<const Bevel*>(widget);
}

void SetAccessibleRole(QWidget* container, QAccessible::Role role) {
    InstallAccessibility();
    container->setProperty(kRoleProperty, static_cast<int>(role));
}

}  // namespace vesperon::ui

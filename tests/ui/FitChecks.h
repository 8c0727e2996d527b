#pragma once

// What the window-fit table checks on a shown window, measured here with each control's own font
// and style (not with the fit's own arithmetic): texts wider (or taller) than their control, drawn
// texts and controls lying on one another, and texts still in English.

#include <functional>
#include <set>
#include <vector>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include "engine/LocaleInfo.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/FitText.h"

namespace vesperon::testing {

inline QString Describe(const QWidget* widget) {
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// Every widget of the window below it, not inside other windows.
inline void EachWidget(QWidget* parent, const std::function<void(QWidget*)>& visit) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow()) continue;
        visit(widget);
        EachWidget(widget, visit);
    }
}

inline bool IsRichLabel(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

inline bool ShowsPicture(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && !label->pixmap().isNull();
}

// The places a control draws on, in window coordinates: each line of a label's text where its
// alignment puts it; a check box's or radio's mark and caption; any other control's whole box.
inline std::vector<QRect> DrawnParts(const QWidget* control, const QWidget* window) {
    std::vector<QRect> parts;
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    const QFontMetrics metrics(control->font());
    if (const auto* label = qobject_cast<const QLabel*>(control); label && !ShowsPicture(label)) {
        const QRect room = label->contentsRect();
        const Qt::Alignment align = label->alignment();
        if (IsRichLabel(label)) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            const QSize size(static_cast<int>(document.idealWidth()), static_cast<int>(document.size().height()));
            parts.push_back(QStyle::alignedRect(Qt::LeftToRight, align, size, room));
        } else if (label->wordWrap()) {
            parts.push_back(metrics.boundingRect(room, static_cast<int>(align) | Qt::TextWordWrap, label->text()));
        } else {
            const QRect block = metrics.boundingRect(room, static_cast<int>(align), label->text());
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QSize size(metrics.horizontalAdvance(lines[i]), metrics.height());
                QRect line = QStyle::alignedRect(Qt::LeftToRight, align & Qt::AlignHorizontal_Mask, size, room);
                line.moveTop(block.top() + static_cast<int>(i) * metrics.lineSpacing());
                if (size.width() > 0) parts.push_back(line);
            }
        }
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control);
               button && !qobject_cast<const QToolButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<const QRadioButton*>(button);
        parts.push_back(button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button));
        if (!button->text().isEmpty()) {
            const QRect room = button->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
            parts.push_back(
                metrics.boundingRect(room, Qt::AlignLeft | Qt::AlignVCenter, ui::ShownTexts(button).front()));
        }
    } else {
        parts.push_back(control->rect());
    }
    for (QRect& part : parts) part.translate(origin);
    return parts;
}

// Whether an opaque panel drawn above the widget hides it (the warning over the logo).
inline bool Covered(const QWidget* widget, QWidget* window) {
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    bool covered = false;
    EachWidget(window, [&](QWidget* panel) {
        if (covered || panel == widget || !panel->isVisible() || !panel->autoFillBackground() ||
            panel->isAncestorOf(widget) || widget->isAncestorOf(panel)) {
            return;
        }
        if (!QRect(panel->mapTo(window, QPoint(0, 0)), panel->size()).contains(box)) return;
        // Above it: later among the children of the parent both descend from.
        const QWidget* mine = widget;
        while (!mine->parentWidget()->isAncestorOf(panel)) mine = mine->parentWidget();
        const QWidget* theirs = panel;
        while (theirs->parentWidget() != mine->parentWidget()) theirs = theirs->parentWidget();
        const QObjectList& order = mine->parentWidget()->children();
        covered = order.indexOf(theirs) > order.indexOf(mine);
    });
    return covered;
}

// The controls a person sees and reads: texts, inputs, lists and buttons, icons and pictures that
// act on a click; not frames, shapes, the pictures stretched behind controls (plates, the splash
// picture), the lines read out to screen readers, or what an opaque panel covers.
inline bool IsSeenControl(QWidget* widget, QWidget* window) {
    if (!widget->isVisible() || Covered(widget, window)) return false;
    if (ShowsPicture(widget)) return !static_cast<const QLabel*>(widget)->hasScaledContents();
    if (qobject_cast<const QLabel*>(widget)) return !ui::ShownTexts(widget).isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractScrollArea*>(widget);
}

// How wide a line is drawn, by the font's advance.
inline int Ink(const QFontMetrics& metrics, const QString& line) { return metrics.horizontalAdvance(line); }

// (a) How many pixels the control's widest text lacks, measured with its own font and style.
inline int Lack(const QWidget* control) {
    const QFontMetrics metrics(control->font());
    int lack = 0;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QRect room =
            label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (IsRichLabel(label)) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            return static_cast<int>(document.idealWidth()) - room.width();
        }
        if (label->wordWrap()) {
            for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")))) {
                lack = std::max(lack, Ink(metrics, word) - room.width());
            }
            const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, label->text());
            return std::max(lack, needed.height() - room.height());
        }
        for (const QString& line : label->text().split(QLatin1Char('\n'))) {
            lack = std::max(lack, Ink(metrics, line) - room.width());
        }
        return lack;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = combo->hasFrame();
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() -
            2;
        for (int i = 0; i < combo->count(); ++i) lack = std::max(lack, Ink(metrics, combo->itemText(i)) - room);
        return lack;
    }
    if (qobject_cast<const QToolButton*>(control)) {
        return Ink(metrics, static_cast<const QToolButton*>(control)->text()) - control->width();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && !button->text().isEmpty()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<const QRadioButton*>(button);
        const QRect room = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        return Ink(metrics, ui::ShownTexts(button).front()) - room.width();
    }
    return 0;
}

// Names and numbers, which stay as they are in every language: the program's name, version numbers,
// key names, addresses, the locale's own month and day names (dates follow the locale, not the
// catalogue), and single glyphs (the title strip's "x").
inline bool NamesAndNumbers(const QString& text, const LocaleInfo& locale) {
    if (text.trimmed().size() <= 1) return true;
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("\\S+@\\S+|https?://\\S+")));
    static const QRegularExpression names(
        QStringLiteral("\\b(Vesperon|VESPERON|F\\d{1,2}|Alt|Ctrl|Shift|Esc|Enter|Tab)\\b"));
    rest.remove(names);
    auto removeWords = [&rest](const auto& words) {
        for (const std::string& word : words) {
            if (!word.empty()) rest.remove(QString::fromStdString(word));
        }
    };
    removeWords(locale.longMonthNames);
    removeWords(locale.shortMonthNames);
    removeWords(locale.longDayNames);
    removeWords(locale.shortDayNames);
    removeWords(std::array<std::string, 2>{locale.amDesignator, locale.pmDesignator});
    return !rest.contains(QRegularExpression(QStringLiteral("\\p{L}")));
}

}  // namespace vesperon::testing

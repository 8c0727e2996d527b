#include "ui/widgets/TextExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>

#include "ui/widgets/FitText.h"

namespace vesperon::ui {
namespace {

constexpr char kReserved[] = "fitReservedTexts";
constexpr int kUnbounded = std::numeric_limits<int>::max() / 4;

}  // namespace

namespace fit {

bool IsRich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// A caption as a button draws it: "&&" is one '&', a lone '&' marks the access key and is not drawn.
static QString WithoutAccessMark(const QString& text) {
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        drawn += text[i];
    }
    return drawn;
}

bool ShowsPicture(const QLabel* label) { return !label->pixmap().isNull(); }

// The room a control gives its text, in pixels across.
int TextRoom(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        // The style draws the item a pixel in from either side of its field.
        return combo->style()
                   ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                   .width() -
               2;
    }
    if (qobject_cast<const QToolButton*>(control)) return control->width();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto part =
            qobject_cast<const QRadioButton*>(button) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
        return button->style()->subElementRect(part, &option, button).width();
    }
    return kUnbounded;
}

static int TextWidth(const QWidget* control, const QString& text) {
    if (const auto* label = qobject_cast<const QLabel*>(control); label && IsRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        return static_cast<int>(std::ceil(document.idealWidth()));
    }
    const QFontMetrics metrics(control->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

static bool Wraps(const QWidget* control) {
    const auto* label = qobject_cast<const QLabel*>(control);
    return label && label->wordWrap() && !IsRich(label);
}

QStringList AllTexts(const QWidget* control) { return ShownTexts(control) + ReservedTexts(control); }

bool HasText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && ShowsPicture(label)) return false;
    return !AllTexts(widget).isEmpty();
}

// How much wider than the control's room its widest text is (for a wrapped label, its longest
// word); below zero while there is room to spare.
int Overhang(const QWidget* control, const QStringList& texts) {
    const int room = TextRoom(control);
    int most = -kUnbounded;
    for (const QString& text : texts) {
        if (Wraps(control)) {
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")))) {
                most = std::max(most, TextWidth(control, word) - room);
            }
        } else {
            most = std::max(most, TextWidth(control, text) - room);
        }
    }
    return most;
}

int WidthLack(const QWidget* control, const QStringList& texts) { return std::max(0, Overhang(control, texts)); }

int WidthLack(const QWidget* control) { return WidthLack(control, AllTexts(control)); }

// A label the program sizes to each text it sets (the task's caption): a longer text it keeps for
// later needs room beside it, not a wider box now.
bool SizedWhenSet(const QWidget* control) {
    return qobject_cast<const QLabel*>(control) && control->minimumWidth() != control->maximumWidth() &&
           WidthLack(control, ShownTexts(control)) <= 0;
}

// What a wrapped label's tallest text lacks down.
int HeightLack(const QWidget* control) {
    if (!Wraps(control)) return 0;
    const auto* label = static_cast<const QLabel*>(control);
    const int room = label->contentsRect().width() - 2 * label->margin();
    const QFontMetrics metrics(label->font());
    int lack = 0;
    for (const QString& text : AllTexts(control)) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, room, kUnbounded), Qt::TextWordWrap, text);
        lack = std::max(lack, needed.height() - (label->contentsRect().height() - 2 * label->margin()));
    }
    return lack;
}

}  // namespace fit

void ReserveTexts(QWidget* control, const QStringList& texts) { control->setProperty(kReserved, texts); }

QStringList ReservedTexts(const QWidget* control) { return control->property(kReserved).toStringList(); }

QStringList ShownTexts(const QWidget* control) {
    QStringList texts;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (!fit::ShowsPicture(label) && !label->text().isEmpty()) texts << label->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (!button->text().isEmpty()) {
            texts << (qobject_cast<const QToolButton*>(button) ? button->text()
                                                               : fit::WithoutAccessMark(button->text()));
        }
    }
    return texts;
}

}  // namespace vesperon::ui

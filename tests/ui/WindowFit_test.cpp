// Every window in every language: a table over (language x window). Each window is opened as the
// program opens it and checked: (a) no text wider (or, wrapped, taller) than its control, by the
// control's own font; (b) no two controls drawn on one another; (c) no text left in English but
// names and numbers. The languages are the catalogues found in the build's locale folder (a new one
// joins by being built), English, and a lengthening done here: every text wrapped in ⟦…⟧ and made
// 40 % longer, then the window fitted again, as a longer translation would be.
#include <libintl.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <set>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QtTest>

#include "engine/Task.h"
#include "ui/FitChecks.h"
#include "ui/TestContext.h"
#include "ui/WindowDriver.h"
#include "ui/widgets/ClickLabel.h"
#include "ui/widgets/Placement.h"

using vesperon::testing::TestApp;
namespace ui = vesperon::ui;
namespace testing = vesperon::testing;

enum class Window { Main, Warning, Schedule, Options, Shortcuts, About, ReadMe, Splash, Refusal, ScheduleRefusal };
Q_DECLARE_METATYPE(Window)

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kLengthened = QStringLiteral("lengthened");
const QString kOpen = QStringLiteral("⟦");

// The languages whose catalogues the build made.
QStringList BuiltLanguages() {
    const QDir folder(QStringLiteral(VESPERON_LOCALE_DIR));
    QStringList found;
    for (const QString& code : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFile::exists(folder.filePath(code + QStringLiteral("/LC_MESSAGES/vesperon.mo")))) found << code;
    }
    return found;
}

void UseLanguage(const QString& language) {
    if (language == kEnglish || language == kLengthened) {
        qunsetenv("LANGUAGE");
    } else {
        qputenv("LANGUAGE", language.toUtf8());
    }
    std::setlocale(LC_ALL, "");  // makes gettext look at LANGUAGE again
}

// A text as a translation 40 % longer would read, marked as the pseudo-language marks it.
QString Lengthened(const QString& text) {
    if (text.contains(kOpen)) return text;
    const auto padding = static_cast<qsizetype>(std::ceil(text.size() * 0.4)) - 2;
    return kOpen + text + QString(std::max<qsizetype>(0, padding), QLatin1Char('~')) + QStringLiteral("⟧");
}

// Lengthens every text the window shows or keeps for later, but names and numbers.
void Lengthen(QWidget* window, const vesperon::LocaleInfo& locale) {
    auto longer = [&locale](const QString& text) {
        return text.isEmpty() || testing::NamesAndNumbers(text, locale) ? text : Lengthened(text);
    };
    testing::EachWidget(window, [&](QWidget* widget) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull()) {
            label->setText(longer(label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(longer(button->text()));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, longer(combo->itemText(i)));
        }
        QStringList reserved = ui::ReservedTexts(widget);
        for (QString& text : reserved) text = longer(text);
        if (!reserved.isEmpty()) ui::ReserveTexts(widget, reserved);
    });
}

// The catalogue's English texts (with their contexts), read from the template.
std::set<std::pair<QByteArray, QByteArray>> CatalogueTexts() {
    QFile file(QStringLiteral(VESPERON_POT));
    std::set<std::pair<QByteArray, QByteArray>> texts;
    if (!file.open(QIODevice::ReadOnly)) return texts;
    QByteArray context;
    QByteArray* open = nullptr;
    QByteArray id;
    auto unquote = [](QByteArray line) { return line.mid(line.indexOf('"') + 1).chopped(1).replace("\\n", "\n"); };
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("msgctxt ")) {
            context = unquote(line);
            open = &context;
        } else if (line.startsWith("msgid ")) {
            id = unquote(line);
            open = &id;
        } else if (line.startsWith('"') && open) {
            *open += unquote(line);
        } else if (line.startsWith("msgstr") || line.isEmpty()) {
            if (!id.isEmpty()) texts.insert({context, id});
            context.clear();
            id.clear();
            open = nullptr;
        }
    }
    return texts;
}

// (c) Whether a shown text is English the language's catalogue would have said otherwise. In the
// pseudo-language and the lengthening every text carries the mark, so a text the catalogue never
// saw shows there too.
bool LeftInEnglish(const QString& text, const QString& language, const vesperon::LocaleInfo& locale) {
    if (language == kEnglish || testing::NamesAndNumbers(text, locale)) return false;
    if (language == kLengthened || language.endsWith(QStringLiteral("@pseudo"))) return !text.contains(kOpen);
    static const auto catalogue = CatalogueTexts();
    const QByteArray english = text.toUtf8();
    for (const auto& [context, id] : catalogue) {
        if (id != english) continue;
        const QByteArray key = context.isEmpty() ? id : context + '\004' + id;
        const char* translated = dgettext("vesperon", key.constData());
        if (key != translated && id != translated) return true;
    }
    return false;
}

struct Findings {
    QStringList problems;
    int controls = 0;  // how many were checked: none means the window never came up
};

void Check(QWidget* window, const QString& language, const vesperon::LocaleInfo& locale, Findings& found) {
    // Labels wrap rather than make a window wider than 1.6 times its drawn width; only a check box or
    // a radio (which cannot wrap) may take it a little further. Far past that, the fit ran away.
    if (window->width() > 2 * ui::DrawnWidth(window)) {
        found.problems << QStringLiteral("the window grew to %1 px, more than twice its drawn %2 px")
                              .arg(window->width())
                              .arg(ui::DrawnWidth(window));
    }
    std::vector<QWidget*> seen;
    testing::EachWidget(window, [&seen, window](QWidget* widget) {
        if (testing::IsSeenControl(widget, window)) seen.push_back(widget);
    });
    for (QWidget* control : seen) {
        ++found.controls;
        if (const int lack = testing::Lack(control); lack > 0) {
            found.problems << QStringLiteral("(a) %1: its text is %2 px wider or taller than it: \"%3\"")
                                  .arg(testing::Describe(control))
                                  .arg(lack)
                                  .arg(ui::ShownTexts(control).join(QStringLiteral(" | ")));
        }
        // What the panels round it and the window let show of it.
        QRect shown = window->rect();
        for (const QWidget* up = control->parentWidget(); up != window; up = up->parentWidget()) {
            shown &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
        }
        for (const QRect& part : testing::DrawnParts(control, window)) {
            if (!shown.contains(part)) {
                found.problems << QStringLiteral("(a) %1 is cut off by its panel or the window: \"%2\"")
                                      .arg(testing::Describe(control),
                                           ui::ShownTexts(control).join(QStringLiteral(" | ")));
                break;
            }
        }
        for (const QString& text : ui::ShownTexts(control)) {
            if (LeftInEnglish(text, language, locale)) {
                found.problems
                    << QStringLiteral("(c) %1: left in English: \"%2\"").arg(testing::Describe(control), text);
            }
        }
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            if (seen[i]->isAncestorOf(seen[j]) || seen[j]->isAncestorOf(seen[i])) continue;
            for (const QRect& a : testing::DrawnParts(seen[i], window)) {
                for (const QRect& b : testing::DrawnParts(seen[j], window)) {
                    if (!a.intersects(b)) continue;
                    const QRect common = a.intersected(b);
                    found.problems << QStringLiteral("(b) %1 and %2 lie on one another at %3,%4 (%5x%6)")
                                          .arg(testing::Describe(seen[i]), testing::Describe(seen[j]))
                                          .arg(common.x())
                                          .arg(common.y())
                                          .arg(common.width())
                                          .arg(common.height());
                }
            }
        }
    }
}

// A window with a title strip: its bar (and its bevel, where it has one) spans the window however far
// a fit widened it, its buttons stay inside, and a press drags the window up to the first of them.
void CheckTitleStrip(QWidget* window, Findings& found) {
    const auto* bar = window->findChild<QWidget*>(QStringLiteral("shapeTitleBar"), Qt::FindDirectChildrenOnly);
    const auto* drag = window->findChild<ui::DragStrip*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !drag) {
        found.problems << QStringLiteral("the window has no title strip to drag it by");
        return;
    }
    const int right = window->width() - 1;
    const QWidget* bevel = window->findChild<QWidget*>(QStringLiteral("bevelTitleBar"));
    for (const QWidget* across : {bar, bevel}) {
        if (across && (across->x() > 0 || across->geometry().right() < right)) {
            found.problems << QStringLiteral("%1 spans x %2 to %3, not the window's 0 to %4")
                                  .arg(testing::Describe(across))
                                  .arg(across->x())
                                  .arg(across->geometry().right())
                                  .arg(right);
        }
    }
    const QToolButton* first = nullptr;
    for (const auto* button : window->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->y() >= bar->height()) continue;
        if (button->geometry().right() > right) {
            found.problems << QStringLiteral("%1 lies past the window's right edge").arg(testing::Describe(button));
        }
        if (!first || button->x() < first->x()) first = button;
    }
    if (!first) {
        found.problems << QStringLiteral("the title strip has no button");
    } else if (const QPoint at(first->x() - 1, 1); !drag->Hit(at) || drag->Hit({first->x(), 1})) {
        found.problems << QStringLiteral("the title strip does not drag the window right up to %1 at x %2")
                              .arg(testing::Describe(first))
                              .arg(first->x());
    }
}

// For a person to look at: with VESPERON_FIT_SHOTS naming a folder, each window as checked is saved
// there as <language>-<window>.png.
void SaveShot(QWidget* window) {
    const QString folder = qEnvironmentVariable("VESPERON_FIT_SHOTS");
    if (folder.isEmpty()) return;
    const QString name = QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char('/'), QLatin1Char('-'));
    QVERIFY(window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

void Tick(TestApp& app) {
    app.clock.Advance(1000);
    app.main->OnCountdownTick();
}

void StartTask(TestApp& app, int action, std::int64_t dueInMs) {
    const vesperon::DateTime due{app.clock.now.ms + dueInMs};
    app.ctx->task.action = action;
    app.ctx->task.dueDate = due.DateOnly();
    app.ctx->task.dueTime = due.TimeOnly();
    app.main->StartCountdown();
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // gettext reads LANGUAGE only under a locale other than C.
        const QByteArray lang = qgetenv("LANG");
        if (lang.isEmpty() || lang == "C" || lang == "POSIX") qputenv("LANG", "C.UTF-8");
        qunsetenv("LC_ALL");
    }

    void windowsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Window>("window");
        const std::pair<const char*, Window> windows[] = {
            {"main", Window::Main},           {"warning", Window::Warning},
            {"schedule", Window::Schedule},   {"options", Window::Options},
            {"shortcuts", Window::Shortcuts}, {"about", Window::About},
            {"read-me", Window::ReadMe},      {"splash", Window::Splash},
            {"refusal", Window::Refusal},     {"schedule-refusal", Window::ScheduleRefusal}};
        for (const QString& language : QStringList{kEnglish, kLengthened} + BuiltLanguages()) {
            for (const auto& [name, window] : windows) {
                QTest::addRow("%s/%s", qPrintable(language), name) << language << window;
            }
        }
    }

    void windowsFit() {
        QFETCH(QString, language);
        QFETCH(Window, window);
        UseLanguage(language);
        TestApp app;
        app.Create();
        const vesperon::LocaleInfo& locale = app.ctx->locale;
        const bool lengthen = language == kLengthened;
        Findings found;
        // Opened as the program opens it; under the lengthening, its texts made longer and fitted anew.
        auto inspect = [&](QWidget* shown) {
            if (lengthen) {
                if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                    // A box lays itself out for the text it is given.
                    box->setText(Lengthened(box->text()));
                    Lengthen(shown, locale);
                    box->adjustSize();
                } else {
                    Lengthen(shown, locale);
                    ui::FitWindow(shown);
                }
            }
            Check(shown, language, locale, found);
            SaveShot(shown);
        };
        auto show = [&](QWidget* shown) {
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            inspect(shown);
            if (window != Window::Splash) CheckTitleStrip(shown, found);
        };
        switch (window) {
        case Window::Main: show(app.main.get()); break;
        case Window::Warning: {
            app.main->show();
            QVERIFY(QTest::qWaitForWindowExposed(app.main.get()));
            if (lengthen) {
                Lengthen(app.main.get(), locale);
                ui::FitWindow(app.main.get());
            }
            StartTask(app, vesperon::kActionHibernate, 25000);
            for (int i = 0; i < 5 && app.main->ForTest().warningLabel->text().isEmpty(); ++i) Tick(app);
            QVERIFY(app.main->ForTest().warningPanel->isVisible());
            QVERIFY(!app.main->ForTest().warningLabel->text().isEmpty());
            // The program's own texts, as a translation would give them; the window is not fitted again.
            if (lengthen) Lengthen(app.main.get(), locale);
            Check(app.main.get(), language, locale, found);
            SaveShot(app.main.get());
            break;
        }
        case Window::Schedule: show(app.schedule.get()); break;
        case Window::Options: show(app.options.get()); break;
        case Window::Shortcuts: show(app.shortcuts.get()); break;
        case Window::About: show(app.about.get()); break;
        case Window::ReadMe: show(app.readMe.get()); break;
        case Window::Splash: show(app.splash.get()); break;
        case Window::Refusal: {
            app.main->show();
            app.power.answer = vesperon::PowerAnswer::Refused;
            StartTask(app, vesperon::kActionLock, 1000);
            bool seen = false;
            testing::WhenModalShown([&](QWidget* box) {
                seen = true;
                inspect(box);
            });
            Tick(app);
            QTRY_VERIFY(seen);
            break;
        }
        case Window::ScheduleRefusal: {
            app.main->show();
            app.schedule->show();
            const ui::ScheduleDialog::Controls& c = app.schedule->ForTest();
            c.atClockTimeRadio->setChecked(true);
            c.hourEdit->setText(QStringLiteral("10"));  // 10 AM today, gone by at 2 PM
            c.minuteEdit->setText(QStringLiteral("00"));
            c.designatorCombo->setCurrentIndex(0);
            c.dayCombo->setCurrentIndex(0);
            bool seen = false;
            testing::WhenModalShown([&](QWidget* box) {
                seen = qobject_cast<QMessageBox*>(box) != nullptr;
                inspect(box);
            });
            c.okLink->Activate();
            QTRY_VERIFY(seen);
            break;
        }
        }
        QVERIFY2(found.controls > 0, "no control was checked: the window did not come up");
        QVERIFY2(found.problems.isEmpty(), qPrintable(found.problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFit_test.moc"

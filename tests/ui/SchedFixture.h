#pragma once

// The schedule dialog on the test context, for the tests of its parts: the program's windows on
// fakes at a Wednesday afternoon, the main window where the dialog's place follows from.

#include <functional>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "ui/TestContext.h"

namespace vesperon::testing {

class SchedFixture {
protected:
    std::unique_ptr<TestApp> app;
    ui::ScheduleDialog* sched = nullptr;

    // Call from init(); prepare sets the fakes up before the windows are made.
    void CreateApp(const std::function<void(TestApp&)>& prepare = {}) {
        app = std::make_unique<TestApp>();
        app->clock.Set(2026, 12, 16, 14, 5, 33, 250);  // a Wednesday
        if (prepare) prepare(*app);
        app->Create();
        sched = app->schedule.get();
        app->main->move(100, 150);
    }
    // Call from cleanup().
    void DropApp() {
        sched = nullptr;
        app.reset();
    }

    void ShowDialog() {
        sched->show();
        QVERIFY(QTest::qWaitForWindowActive(sched));
    }

    void SetAtTime(const QString& hour, const QString& minute, int designator, int day) {
        sched->ForTest().atClockTimeRadio->setChecked(true);
        sched->ForTest().hourEdit->setText(hour);
        sched->ForTest().minuteEdit->setText(minute);
        sched->ForTest().designatorCombo->setCurrentIndex(designator);
        sched->ForTest().dayCombo->setCurrentIndex(day);
    }
};

}  // namespace vesperon::testing

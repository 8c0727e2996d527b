#pragma once

// The main window's countdown on the test context: made, ticked by hand on the fake clock, and given
// a task as the resume at start-up gives it.

#include <cstdint>
#include <memory>

#include "ui/TestContext.h"

namespace vesperon::testing {

class CountdownFixture {
protected:
    std::unique_ptr<TestApp> app;
    ui::MainWindow* main = nullptr;

    void Create() {
        app->Create();
        main = app->main.get();
    }

    void Tick(int ms = 1000) {
        app->clock.Advance(ms);
        main->OnCountdownTick();
    }

    // A task due dueInMs from now, started as the resume at start-up starts it.
    void StartTask(int action, std::int64_t dueInMs) {
        const DateTime due{app->clock.now.ms + dueInMs};
        app->ctx->task.action = action;
        app->ctx->task.dueDate = due.DateOnly();
        app->ctx->task.dueTime = due.TimeOnly();
        main->StartCountdown();
    }
};

}  // namespace vesperon::testing

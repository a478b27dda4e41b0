#include "runcontrol.h"

#include <QApplication>

#include "engine/sessionlog.h"

namespace orvell::engine {

namespace {

struct RunControlState {
    bool running = false;
    bool quitRequested = false;
    std::function<void()> exit;
};

RunControlState &state()
{
    static RunControlState control;
    return control;
}

void quitApplication()
{
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace

RunInProgress::RunInProgress()
{
    state().running = true;
}

RunInProgress::~RunInProgress()
{
    state().running = false;
}

bool runInProgress()
{
    return state().running;
}

void requestQuit()
{
    if (runInProgress())
        state().quitRequested = true;
    else
        exitProgram();
}

bool quitRequested()
{
    return state().quitRequested;
}

void exitProgram()
{
    closeSessionLog();
    state().quitRequested = false;
    if (state().exit)
        state().exit();
    else
        quitApplication();
}

std::function<void()> setExitFunction(std::function<void()> exit)
{
    return std::exchange(state().exit, std::move(exit));
}

} // namespace orvell::engine

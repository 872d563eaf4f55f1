// The console control handler prismwell-render.exe installs, called as Windows
// calls it: Wine delivers only Ctrl-C to a program (the render's own test of
// it is console_interrupts_test.cpp), so Ctrl-Break and the console closing
// are shown here to be recorded for the render loop, which cleans up the same
// way for every event.
#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <thread>

#include "apps/render/interrupt.h"

namespace {

using pw::render::interruptSignal;
using pw::render::onConsoleEvent;
using pw::render::signalName;

TEST(ConsoleEvents, EachEventIsRecordedUnderItsNameForTheRenderLoop) {
    struct Case {
        DWORD event;
        int signal;
        const char* name;
    };
    const Case cases[] = {{CTRL_BREAK_EVENT, SIGBREAK, "Ctrl-Break"}, {CTRL_C_EVENT, SIGINT, "Ctrl-C"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(onConsoleEvent(c.event), 0) << "not taken: Windows would end the process";
        EXPECT_EQ(interruptSignal(), c.signal);
        EXPECT_EQ(std::string(signalName(interruptSignal())), c.name);
    }
    // An event it does not know goes on to the next handler and changes nothing.
    EXPECT_EQ(onConsoleEvent(7), 0);
    EXPECT_EQ(interruptSignal(), SIGINT);
}

TEST(ConsoleEvents, TheConsoleClosingIsRecordedWhileTheHandlerHoldsTheProcess) {
    for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
        SCOPED_TRACE(event);
        onConsoleEvent(CTRL_C_EVENT);
        // As Windows does, on a thread of its own, which it then holds until the process ends.
        std::thread(onConsoleEvent, event).detach();
        while (interruptSignal() != SIGTERM) std::this_thread::yield();
        EXPECT_EQ(std::string(signalName(interruptSignal())), "the console closing");
    }
}

}  // namespace

// The test deadline: a thread that waits for the test's end and ends the process when it is
// late.
#include "tests/win32/test_deadline.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

DWORD WINAPI Watch(void* deadline) {
    const TestDeadline& d = *static_cast<const TestDeadline*>(deadline);
    // The limit is turned into milliseconds, 60 becoming 60000. Any result but a timeout ends the
    // thread quietly.
    if (WaitForSingleObject(d.done, d.seconds * 1000) != WAIT_TIMEOUT) return 0;
    std::fprintf(stderr, "%s: still running after %lu s; a call on its thread never returned\n",
                 d.test, static_cast<unsigned long>(d.seconds));
    // TerminateProcess skips the C runtime's shutdown, so buffered output would be lost without
    // these flushes.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 1);
    return 1;
}

} // namespace

TestDeadline::TestDeadline(DWORD limit) : seconds(limit), test() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name is filled in before the thread that prints it starts; outside a test it stays
    // empty.
    if (info) std::snprintf(test, sizeof(test), "%s.%s", info->test_suite_name(), info->name());
    done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    watcher = done ? CreateThread(nullptr, 0, Watch, this, 0, nullptr) : nullptr;
}

TestDeadline::~TestDeadline() {
    if (done) SetEvent(done);
    if (watcher) {
        // The thread reads this object, so it must have ended before the event is closed and the
        // members go.
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    if (done) CloseHandle(done);
}

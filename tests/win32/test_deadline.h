// Ends the test program when one test runs far longer than it can need, naming that test.
#pragma once

#include <windows.h>

// While one exists, a thread of its own watches the running test: once `seconds` have passed
// it prints the test's name and ends the whole process with exit code 1. A system call that
// never returns (a message loop that Wine keeps busy with messages of its own, say) would
// otherwise hold the program, and whatever waits for it, for ever.
struct TestDeadline {
    explicit TestDeadline(DWORD seconds);
    ~TestDeadline();
    TestDeadline(const TestDeadline&) = delete;
    TestDeadline& operator=(const TestDeadline&) = delete;
    DWORD seconds;
    char test[256]; // suite and name of the test that made it
    HANDLE done;    // set when the test ends in time
    HANDLE watcher;
};

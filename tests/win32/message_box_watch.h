// Records every message box the test thread opens and answers it with OK before it shows, so
// that a failure-path test never leaves a box waiting for a user.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct SeenMessageBox {
    std::string caption;
    std::string text;
    HWND owner;
    bool hasCancel; // any visible button other than OK
};

bool operator==(const SeenMessageBox& a, const SeenMessageBox& b);
std::ostream& operator<<(std::ostream& out, const SeenMessageBox& box);

// While one exists, message boxes of this thread are recorded and dismissed.
struct MessageBoxWatch {
    MessageBoxWatch();
    ~MessageBoxWatch();
    std::vector<SeenMessageBox> seen;
};

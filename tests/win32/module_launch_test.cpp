// VeltrineW32.scr started as Windows starts it: every form of the command line with its exit
// code, the preview inside a window of this test, the dialog's owner, and a second saver.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win32/settings_key.h"

namespace {

// Caps every wait for another process. The window searches count it down in steps of 50 ms, so
// they look at most 160 times.
constexpr DWORD kWaitMs = 8000;
// Exit codes are read back as unsigned DWORDs, so an exit with -1 arrives as 0xFFFFFFFF and has to
// be compared in that form.
constexpr DWORD kRefused = static_cast<DWORD>(-1);

// A program's Windows path, from the Unix path CTest gives in the environment variable.
std::string ProgramPath(const char* variable) {
    const char* unixPath = std::getenv(variable);
    // An unset variable gives an empty path, which the tests assert against before they start
    // anything with it.
    if (unixPath == nullptr) return std::string();
    // Wine maps drive Z: to the Unix root, so /build/a.scr becomes Z:\build\a.scr once the slashes
    // are turned.
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string ModulePath() {
    return ProgramPath("VELTRINE_SCR");
}

// Handles this thread's messages for `ms` milliseconds, or until `process` ends.
void PumpFor(DWORD ms, HANDLE process = nullptr) {
    const DWORD end = GetTickCount() + ms;
    for (;;) {
        MSG message;
        // The windows made here belong to this thread, and a preview or dialog in another process
        // sends messages to its parent or owner. Without this loop such a sender could hang until
        // the test timed out.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps: with end at 0x10 and now at
        // 0xFFFFFFF0 it is 32 ms left, where a plain comparison would see the deadline as long
        // past.
        if (static_cast<LONG>(end - now) <= 0) return;
        const DWORD count = process ? 1 : 0;
        // With a process, WAIT_OBJECT_0 means that it ended, and new input gives WAIT_OBJECT_0 +
        // 1, so the loop goes round to dispatch it. Without one the count is 0 and WAIT_OBJECT_0
        // itself means input, hence the extra test of `process`.
        if (MsgWaitForMultipleObjects(count, &process, FALSE, end - now, QS_ALLINPUT) ==
                WAIT_OBJECT_0 &&
            process)
            return;
    }
}

// One run of the module; ends it by force if a test leaves it running.
struct ModuleRun {
    PROCESS_INFORMATION info = {};
    bool started = false;
    ~ModuleRun() {
        if (!started) return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
            // Termination is only requested here and completes later; the wait that follows keeps
            // a dying run from overlapping the next one.
            TerminateProcess(info.hProcess, 99);
            WaitForSingleObject(info.hProcess, kWaitMs);
        }
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    bool Start(const std::string& arguments, const std::string& program = ModulePath()) {
        // CreateProcess gets no separate program name and takes it from the first token of this
        // line, so the quotes keep a path with spaces in one piece. The arguments follow
        // unchanged, including their leading blanks and tabs.
        std::string line = "\"" + program + "\" " + arguments;
        // CreateProcess takes a non-const command line, so it gets a writable, null-terminated
        // copy.
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        started = CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &info) != 0;
        if (!started) ADD_FAILURE() << "CreateProcess: error " << GetLastError() << " for " << line;
        return started;
    }
    // The exit code, or 259 (STILL_ACTIVE) when it does not end within the wait.
    DWORD Finish() {
        // Pumps instead of simply waiting, because the run may need answers from this thread's
        // windows before it can end.
        PumpFor(kWaitMs, info.hProcess);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    bool Running() { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
};

// The search terms and the result of one EnumWindows pass. A null title matches any title, and
// `window` stays as it was when nothing matches.
struct Found {
    DWORD process;
    const char* className;
    const char* title;
    HWND window;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
    Found* f = reinterpret_cast<Found*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    char title[64] = {};
    GetWindowTextA(window, title, sizeof(title));
    // The process id keeps out windows of the same class in other programs, which matters for a
    // class as common as the dialog's #32770.
    if (owner == f->process && strcmp(name, f->className) == 0 &&
        (f->title == nullptr || strcmp(title, f->title) == 0)) {
        f->window = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// Waits for a top-level window of `run` with this class (and title, if given).
HWND WaitForWindow(ModuleRun& run, const char* className, const char* title) {
    Found f = {run.info.dwProcessId, className, title, nullptr};
    // Gives up early when the run has ended, since no window can come from it any more; the caller
    // then gets null.
    for (DWORD waited = 0; waited < kWaitMs && run.Running(); waited += 50) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&f));
        // A match that is still hidden does not count yet; the next pass looks again 50 ms later.
        if (f.window && IsWindowVisible(f.window)) return f.window;
        PumpFor(50);
    }
    return nullptr;
}

// Waits for the preview child inside `parent`.
HWND WaitForPreview(ModuleRun& run, HWND parent) {
    for (DWORD waited = 0; waited < kWaitMs && run.Running(); waited += 50) {
        // The saver's full-screen window has the same class, so the title is needed too.
        // FindWindowEx searches only direct children of `parent`.
        HWND child = FindWindowExA(parent, nullptr, "WindowsScreenSaverClass", "Preview");
        if (child) return child;
        PumpFor(50);
    }
    return nullptr;
}

class ModuleLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(ModulePath().empty()) << "VELTRINE_SCR names the module";
        WNDCLASSA host = {};
        host.lpfnWndProc = DefWindowProcA;
        host.hInstance = GetModuleHandleA(nullptr);
        host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        host.lpszClassName = "ModuleLaunchHost";
        // The class outlives each case. Registering it again in the same process fails, and the
        // earlier registration goes on serving, so the result is not checked.
        RegisterClassA(&host);
        window =
            CreateWindowExA(0, "ModuleLaunchHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                            320, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_TRUE(window);
        // Command lines carry the handle in decimal, for example 0x10052 as 65618. Window handles
        // have only 32 significant bits, even in a 64-bit program, so the cast to unsigned long
        // loses nothing.
        handle = std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(window)));
        DeleteSettingsKey();
    }
    void TearDown() override {
        // Null here when a case has already destroyed the window itself.
        if (window) DestroyWindow(window);
        DeleteSettingsKey();
    }
    HWND window = nullptr;
    std::string handle;
};

TEST_F(ModuleLaunch, UnservedCommandLinesEndWithMinusOne) {
    // Besides missing and malformed handles, the list has numbers that would pass if parsed
    // loosely: 12x starts with a valid 12, 4294967296 is 2^32 and becomes 0 when cut to 32 bits,
    // and the twenty nines exceed 64 bits. `/a` is refused even with the handle of a real window.
    const std::string lines[] = {
        "/p",
        "/p abc",
        "/p 12x",
        "/p 0",
        "/p -5",
        "/p 4294967296",
        "/p 99999999999999999999",
        "/l",
        "/p 123456789",
        "/L 77777",
        "/a",
        "/a " + handle,
        "/x",
        "/",
        "-",
        "/?",
        "hello",
    };
    for (const std::string& line : lines) {
        ModuleRun run;
        ASSERT_TRUE(run.Start(line)) << line;
        // A run that stays open yields 259 from Finish and so fails here too.
        EXPECT_EQ(run.Finish(), kRefused) << '"' << line << '"';
    }
}

TEST_F(ModuleLaunch, PreviewFormsDrawInsideTheParentAndFollowItsSize) {
    // Between them these cover slash and dash, both letters in both cases, a space, colon or tab
    // before the handle, and blanks around the whole.
    const std::string lines[] = {"/p " + handle, "-P:" + handle, "  /l\t" + handle,
                                 "/L " + handle + "  "};
    bool resized = false;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        ModuleRun run;
        ASSERT_TRUE(run.Start(line));
        HWND preview = WaitForPreview(run, window);
        ASSERT_TRUE(preview);
        RECT parentArea = {}, previewArea = {};
        GetClientRect(window, &parentArea);
        GetClientRect(preview, &previewArea);
        // Client rectangles start at 0, 0, so right and bottom are the width and height.
        EXPECT_EQ(previewArea.right, parentArea.right);
        EXPECT_EQ(previewArea.bottom, parentArea.bottom);
        // Resizing once is enough; the later forms start in the enlarged parent, whose area is
        // read afresh for each.
        if (!resized) {
            resized = true;
            SetWindowPos(window, nullptr, 0, 0, 480, 360, SWP_NOZORDER | SWP_NOMOVE);
            // The preview follows the resize in its own process, so it gets time while this thread
            // keeps answering messages.
            PumpFor(500);
            GetClientRect(window, &parentArea);
            GetClientRect(preview, &previewArea);
            EXPECT_TRUE(run.Running()) << "the preview survives the resize";
            EXPECT_EQ(previewArea.right, parentArea.right);
            EXPECT_EQ(previewArea.bottom, parentArea.bottom);
        }
        PostMessageA(preview, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.Finish(), 0u);
    }
}

TEST_F(ModuleLaunch, PreviewEndsWithItsParent) {
    ModuleRun run;
    ASSERT_TRUE(run.Start("/p " + handle));
    ASSERT_TRUE(WaitForPreview(run, window));
    DestroyWindow(window);
    // Cleared so that TearDown does not destroy the same window again.
    window = nullptr;
    EXPECT_EQ(run.Finish(), 0u);
}

// The display settings may end by force, taking the preview's parent window with them; the
// preview must end then too, however the system tears the child down.
TEST_F(ModuleLaunch, PreviewEndsWhenItsHostProcessIsKilled) {
    const std::string hostPath = ProgramPath("VELTRINE_PREVIEW_HOST");
    ASSERT_FALSE(hostPath.empty()) << "VELTRINE_PREVIEW_HOST names the host program";
    // Declared before the preview's run, so it is destroyed after it, and a failed assertion still
    // cleans up both.
    ModuleRun host;
    ASSERT_TRUE(host.Start("", hostPath));
    HWND parent = WaitForWindow(host, "PreviewHostWindow", nullptr);
    ASSERT_TRUE(parent);
    ModuleRun run;
    ASSERT_TRUE(run.Start(
        "/p " + std::to_string(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)))));
    ASSERT_TRUE(WaitForPreview(run, parent));
    PumpFor(300);
    EXPECT_TRUE(run.Running()) << "the preview runs while its host does";
    TerminateProcess(host.info.hProcess, 1);
    // Makes sure the host is really gone, so that the preview's exit is measured against a dead
    // parent.
    EXPECT_EQ(WaitForSingleObject(host.info.hProcess, kWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(run.Finish(), 0u);
}

// Another window of this test is in front while the module starts, so an owner taken from
// the handle and one taken from the foreground window are told apart.
TEST_F(ModuleLaunch, ConfigurationFormsShowDialogWithItsOwner) {
    HWND front =
        CreateWindowExA(0, "ModuleLaunchHost", "front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 360, 20,
                        320, 240, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(front);
    struct Case {
        std::string line;
        HWND owner;
        WPARAM button;
        DWORD exitCode;
    };
    // A handle of a live window names the owner. `/c` without a usable handle falls back to the
    // window in front, and an empty command line gives a dialog with no owner. Only the IDOK case
    // expects exit code 1.
    const Case cases[] = {
        {"", nullptr, IDCANCEL, 0},        {"/c:" + handle, window, IDCANCEL, 0},
        {"-C:" + handle, window, IDOK, 1}, {"/c", front, IDCANCEL, 0},
        {"  c 12345", front, IDCANCEL, 0}, // a handle of no window
        {"/c:0", front, IDCANCEL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE('"' + c.line + '"');
        // Another window than the handle's is in front, so that the two owners differ. The
        // last case's dialog may still be going on a busy machine, and take the focus back
        // with it: asked again until it holds.
        for (int tries = 0; tries < 40 && GetForegroundWindow() != front; ++tries) {
            SetForegroundWindow(front);
            PumpFor(50);
        }
        ASSERT_EQ(GetForegroundWindow(), front);
        ModuleRun run;
        ASSERT_TRUE(run.Start(c.line));
        HWND dialog = WaitForWindow(run, "#32770", nullptr);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), c.owner);
        // Imitates a button click: the low word of wParam is the button's identifier and the zero
        // high word is BN_CLICKED.
        PostMessageA(dialog, WM_COMMAND, c.button, 0);
        EXPECT_EQ(run.Finish(), c.exitCode);
    }
    DestroyWindow(front);
    // SetUp deleted the key, so one found here was made during this test.
    EXPECT_TRUE(SettingsKeyExists()) << "OK saved the settings";
}

TEST_F(ModuleLaunch, SecondSaverBringsTheRunningOneForward) {
    ModuleRun first;
    ASSERT_TRUE(first.Start("/s"));
    HWND saver = WaitForWindow(first, "WindowsScreenSaverClass", "Screen Saver");
    ASSERT_TRUE(saver);
    ModuleRun second;
    ASSERT_TRUE(second.Start("-S"));
    EXPECT_EQ(second.Finish(), 0u);
    EXPECT_TRUE(first.Running());
    Found f = {second.info.dwProcessId, "WindowsScreenSaverClass", nullptr, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&f));
    EXPECT_EQ(f.window, nullptr) << "the second run made no window";
    // A key press ends the running saver, which must still exit with 0 after the second start.
    PostMessageA(saver, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(first.Finish(), 0u);
}

// The version and the icon as Windows' own functions read them for Explorer.
TEST(ModuleResources, DescriptionManifestVersionAndIcon) {
    // Loaded as a data file, the module's resources can be read without running any of its code.
    HMODULE module = LoadLibraryExA(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    char description[64] = {};
    // LoadString returns the length without the terminator, and VeltrineW32 has 11 characters.
    EXPECT_EQ(LoadStringA(module, 1, description, sizeof(description)), 11);
    EXPECT_STREQ(description, "VeltrineW32");
    // Type 5 is RT_DIALOG, and 24 below is RT_MANIFEST.
    EXPECT_TRUE(FindResourceA(module, MAKEINTRESOURCEA(2003), MAKEINTRESOURCEA(5)))
        << "dialog 2003";
    HRSRC manifest = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_TRUE(manifest);
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    // Resource data has no terminating null, so the string is built from its stated size.
    const std::string xml(text, SizeofResource(module, manifest));
    EXPECT_NE(xml.find(">true</dpiAware>"), std::string::npos);
    EXPECT_NE(xml.find(">PerMonitorV2, system</dpiAwareness>"), std::string::npos);
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    for (int size : {16, 32, 48, 256}) {
        HANDLE icon = LoadImageA(module, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0);
        EXPECT_TRUE(icon) << "icon 1 at " << size << " pixels";
        if (icon) DestroyIcon(static_cast<HICON>(icon));
    }
    FreeLibrary(module);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(ModulePath().c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(ModulePath().c_str(), 0, size, info.data()));
    void* value = nullptr;
    UINT length = 0;
    // The block name joins language 0409, US English, with code page 04B0, which is 1200, Unicode.
    // `value` points into `info`, so that buffer must outlive the comparison.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\FileDescription", &value,
                               &length));
    EXPECT_STREQ(static_cast<const char*>(value), "VeltrineW32 screen saver");
}

} // namespace

// veltrine-idle: starts `veltrine -wayland` once the session has been idle, waits for it to
// end and watches again; with --lock-after, locks the session while the saver is still up
// and then ends the saver, so that the lock screen is what the user finds.
#include <poll.h>
#include <signal.h>
#include <dirent.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idle/idle_options.h"
#include "idle/idle_sources.h"
#include "veltrine/clock.h"
#include "veltrine/frame_pacer.h"
#include "veltrine/standard_output.h"
#include "veltrine/stop_signals.h"
#include "veltrine_version.h"

extern char** environ;

// How often, while the session is idle but an inhibitor holds the saver off, the session
// manager is asked again (it tells no one when an inhibitor goes).
constexpr double kInhibitorRecheck = 5.0;

// A child process: veltrine, or the lock command.
struct Child {
    pid_t pid; // 0: none
    int fd;    // its pidfd, readable once it has ended
};

// Module state: one per process.
struct IdleRun {
    Child saver;
    Child locker;
    double saverStartedAt;
    int lockStarted;   // this showing of the saver has had its lock command
    int saverEnded;    // the saver was sent SIGTERM by this program
    int inhibitedWait; // idle, but an inhibitor holds the saver off
    double nextInhibitorCheck;
};

static IdleRun run = {};

// Starts argv[0] (through the PATH when `search` is set) with the default dispositions and
// mask of the stop signals. Returns non-zero on success, else says why.
static int Spawn(const char* const* argv, int search, Child* child) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : kStopSignals)
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &stopSignals.waitMask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    char* const* words = const_cast<char* const*>(argv);
    pid_t pid = 0;
    const int r = search ? posix_spawnp(&pid, argv[0], nullptr, &attr, words, environ)
                         : posix_spawn(&pid, argv[0], nullptr, &attr, words, environ);
    posix_spawnattr_destroy(&attr);
    if (r != 0) {
        std::fprintf(stderr, "veltrine-idle: cannot start %s: %s\n", argv[0], std::strerror(r));
        return 0;
    }
    // By its system call: <sys/pidfd.h> of Debian 12's earlier C libraries declares the
    // function without C linkage.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        std::perror("veltrine-idle: pidfd_open");
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return 0;
    }
    *child = Child{pid, fd};
    return 1;
}

// Collects an ended child; returns its wait status.
static int Reap(Child* child) {
    int status = 0;
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    close(child->fd);
    *child = Child{};
    return status;
}

static int StartSaver(const IdleOptions& o) {
    constexpr int kMaxWords = 260;
    const char* words[kMaxWords] = {"veltrine", "-wayland"};
    for (int k = 0; k < o.veltrineArgc; ++k)
        words[k + 2] = o.veltrineArgv[k];
    words[o.veltrineArgc + 2] = nullptr;
    if (!Spawn(words, 1, &run.saver)) return 0;
    // A stop signal that ends this program at once ends the saver too.
    stopSignals.child = run.saver.pid;
    run.saverStartedAt = ReadClock(CLOCK_MONOTONIC);
    run.lockStarted = 0;
    run.saverEnded = 0;
    return 1;
}

static void EndSaver() {
    if (!run.saver.pid || run.saverEnded) return;
    kill(run.saver.pid, SIGTERM);
    run.saverEnded = 1;
}

// The lock command is the user's own line, run by the shell as an idle daemon runs its
// commands, so that its quoting, `&&` and the PATH work as written.
static void StartLock(const IdleOptions& o) {
    run.lockStarted = 1;
    const char* words[] = {"/bin/sh", "-c", o.lockCommand, nullptr};
    Spawn(words, 0, &run.locker);
}

// The parent's pid in /proc/PID/stat, and whether the process has ended (a zombie); 0 when
// the file cannot be read. The name between parentheses may hold anything, parentheses too.
static pid_t ParentOf(const char* pid, int* ended) {
    char path[64], text[512];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    const char* close = std::strrchr(text, ')');
    char state = 0;
    int parent = 0;
    if (!close || std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return 0;
    *ended = state == 'Z';
    return parent;
}

// Whether a process that the lock command left behind still runs: the locker that
// `swaylock -f` forks goes on once the command has returned, and, this program being the
// subreaper of its children's descendants, becomes its child. While one lives the session
// is locked, and no saver comes over the lock screen. Those that ended are collected here.
static int LockerStillRunning() {
    DIR* proc = opendir("/proc");
    if (!proc) return 0;
    const pid_t self = getpid();
    int running = 0;
    while (const dirent* e = readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        int ended = 0;
        if (pid == run.saver.pid || pid == run.locker.pid || ParentOf(e->d_name, &ended) != self)
            continue;
        if (ended)
            waitpid(pid, nullptr, WNOHANG);
        else
            running = 1;
    }
    closedir(proc);
    return running;
}

// The session has been idle long enough: the saver starts unless the session is locked (by
// this program's lock command, or by the desktop's own screen saver or lock screen), or
// something inhibits idleness.
static int OfferSaver(const IdleOptions& o) {
    run.inhibitedWait = 0;
    if (run.saver.pid || LockerStillRunning() || DesktopScreenSaverActive()) return 1;
    if (IdleInhibited()) {
        run.inhibitedWait = 1;
        run.nextInhibitorCheck = ReadClock(CLOCK_MONOTONIC) + kInhibitorRecheck;
        return 1;
    }
    return StartSaver(o);
}

// The saver ended: by this program, by input (exit code 0) or by a stop signal from
// elsewhere are normal ends; anything else is veltrine's failure, which it has named.
static int SaverEndedWell(int status) {
    if (run.saverEnded) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status) == 0;
    for (const int s : kStopSignals)
        if (WIFSIGNALED(status) && WTERMSIG(status) == s) return 1;
    return 0;
}

static void SayHowItEnded(const char* what, int status) {
    if (WIFEXITED(status))
        std::fprintf(stderr, "veltrine-idle: %s ended with exit code %d\n", what,
                     WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::fprintf(stderr, "veltrine-idle: %s ended by signal %d\n", what, WTERMSIG(status));
}

static int Readable(const pollfd* fds, int n, int fd) {
    for (int k = 0; k < n; ++k)
        if (fds[k].fd == fd && fd >= 0) return fds[k].revents != 0;
    return 0;
}

// Watches until a stop signal (returns 0) or a failure (returns 1, said on standard error).
static int Watch(const IdleOptions& o) {
    IdleSources& s = idleSources;
    int waylandReadable = 0, saverEnded = 0, lockerEnded = 0;
    for (;;) {
        ReadIdleSources(waylandReadable);
        if (s.lost) {
            const char* display = std::getenv("WAYLAND_DISPLAY");
            if (s.source == IdleSource::kMutter)
                std::fprintf(stderr, "veltrine-idle: lost the connection to the session bus\n");
            else
                std::fprintf(stderr, "veltrine-idle: lost the connection to Wayland display '%s'\n",
                             display && *display ? display : "wayland-0");
            return 1;
        }
        if (stopSignals.arrived) return 0;
        if (saverEnded && run.saver.pid) {
            stopSignals.child = 0;
            const int status = Reap(&run.saver);
            if (!SaverEndedWell(status)) {
                SayHowItEnded("veltrine", status);
                return 1;
            }
        }
        if (lockerEnded && run.locker.pid) {
            const int status = Reap(&run.locker);
            // Locked: the lock screen shows once the saver is gone, and takes the next key.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                EndSaver();
            } else {
                SayHowItEnded("the lock command", status);
                std::fprintf(stderr, "veltrine-idle: the session may not be locked; the saver "
                                     "stays until input ends it\n");
            }
        }
        // The desktop locked by itself: the saver goes, so that unlocking shows the desktop.
        if (s.desktopLocked) {
            s.desktopLocked = 0;
            EndSaver();
        }
        const double now = ReadClock(CLOCK_MONOTONIC);
        if (s.becameIdle) {
            s.becameIdle = 0;
            if (!OfferSaver(o)) return 1;
        }
        if (!s.idle) run.inhibitedWait = 0;
        if (run.inhibitedWait && now >= run.nextInhibitorCheck && !OfferSaver(o)) return 1;
        const double lockAt = run.saverStartedAt + static_cast<double>(o.lockAfter);
        if (o.lockAfter && run.saver.pid && !run.saverEnded && !run.lockStarted && now >= lockAt)
            StartLock(o);

        double until = -1;
        if (o.lockAfter && run.saver.pid && !run.lockStarted) until = lockAt;
        if (run.inhibitedWait && (until < 0 || run.nextInhibitorCheck < until))
            until = run.nextInhibitorCheck;
        const timespec wait = SplitSeconds(until > now ? until - now : 0.0);
        FlushIdleSources();
        pollfd fds[4];
        int n = 0;
        short busEvents = 0;
        const int waylandFd = IdleWaylandFd(), busFd = IdleBusFd(&busEvents);
        if (waylandFd >= 0) fds[n++] = pollfd{waylandFd, POLLIN, 0};
        if (busFd >= 0) fds[n++] = pollfd{busFd, busEvents, 0};
        if (run.saver.pid) fds[n++] = pollfd{run.saver.fd, POLLIN, 0};
        if (run.locker.pid) fds[n++] = pollfd{run.locker.fd, POLLIN, 0};
        if (WaitOrStop(fds, static_cast<nfds_t>(n), until >= 0 ? &wait : nullptr) < 0 &&
            errno != EINTR) {
            std::perror("veltrine-idle: ppoll");
            return 1;
        }
        waylandReadable = Readable(fds, n, waylandFd);
        saverEnded = run.saver.pid && Readable(fds, n, run.saver.fd);
        lockerEnded = run.locker.pid && Readable(fds, n, run.locker.fd);
    }
}

int main(int argc, char** argv) {
    IdleOptions o;
    char error[512];
    if (!ParseIdleOptions(argc, argv, &o, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    if (o.help || o.version) {
        char usage[1024];
        FormatIdleUsage(usage, sizeof usage);
        std::printf("%s\n", o.help ? usage : "veltrine-idle " VELTRINE_VERSION);
        return FinishStandardOutput("veltrine-idle");
    }
    CatchStopSignals();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!OpenIdleSources(std::getenv("WAYLAND_DISPLAY"), o.timeout, error, sizeof error)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    const int code = Watch(o);
    // A saver that this program started does not outlive it; a lock command is left to lock.
    if (run.saver.pid) {
        EndSaver();
        Reap(&run.saver);
        stopSignals.child = 0;
    }
    if (run.locker.pid) close(run.locker.fd);
    ReleaseIdleSources();
    DieByStopSignal();
    return code;
}

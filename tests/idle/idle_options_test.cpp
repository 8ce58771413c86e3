// veltrine-idle's command line: what it takes, what it refuses with which message, veltrine's
// options after "--" read as veltrine reads them; and its usage, manual page and autostart
// entry naming the options it has.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "idle/idle_options.h"

namespace {

// Outcome of one command line. The pointers in o lead into storage that Parse keeps, while error
// is a copy of a local buffer, so a Parsed may be copied and held freely.
struct Parsed {
    bool ok;
    IdleOptions o;
    std::string error;
};

// The options point into the command line, which therefore lives to the end of the tests.
Parsed Parse(const std::vector<std::string>& words) {
    // Appending to a deque leaves its existing elements where they are, so the c_str() pointers
    // and the argv reference stay valid as more lines are parsed. A vector of strings would move
    // them on growth, and short texts held inside the string objects would move with them.
    static std::deque<std::string> keptWords;
    static std::deque<std::vector<const char*>> keptLines;
    // Count and value: a vector of one pointer, the program's name as argv[0], so the words start
    // at index 1.
    std::vector<const char*>& argv = keptLines.emplace_back(1, "veltrine-idle");
    for (const std::string& w : words)
        argv.push_back(keptWords.emplace_back(w).c_str());
    Parsed p{false, {}, ""};
    // Starts as an empty string, so the copy below is well defined even when the parser writes no
    // message.
    char error[512] = "";
    p.ok = ParseIdleOptions(static_cast<int>(argv.size()), argv.data(), &p.o, error,
                            sizeof error) != 0;
    p.error = error;
    return p;
}

// A file that cannot be opened gives an empty string, which the callers' assertions catch before
// they search the text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words leave out the program's name, and the message must match in full.
struct Refusal {
    std::vector<std::string> words;
    const char* message;
};

TEST(IdleOptions, RefusesWithItsReason) {
    // The numbers 0 and 86401 lie just outside the range on either side. An error in veltrine's
    // part carries veltrine's own message behind a prefix, and a typed '-version' is reported in
    // its two-dash spelling.
    const Refusal cases[] = {
        {{}, "veltrine-idle: missing option '--timeout' (try --help)"},
        {{"--timeout", "0"}, "veltrine-idle: not a number of seconds (1..86400): '0' (try --help)"},
        {{"--timeout", "86401"},
         "veltrine-idle: not a number of seconds (1..86400): '86401' (try --help)"},
        {{"--timeout", "5s"},
         "veltrine-idle: not a number of seconds (1..86400): '5s' (try --help)"},
        {{"--timeout"}, "veltrine-idle: missing value after '--timeout' (try --help)"},
        {{"--timeout", "5", "--lock-after", "9"},
         "veltrine-idle: --lock-after needs '--lock-command' (try --help)"},
        {{"--timeout", "5", "--lock-command", "swaylock -f"},
         "veltrine-idle: --lock-command needs '--lock-after' (try --help)"},
        {{"--timeout", "5", "--lock-after", "9", "--lock-command", ""},
         "veltrine-idle: not a command: '' (try --help)"},
        {{"--timeout", "5", "--count", "40"},
         "veltrine-idle: unknown option '--count' (try --help)"},
        {{"--help=yes"}, "veltrine-idle: option takes no value '--help=yes' (try --help)"},
        {{"--timeout", "5", "--", "-root"},
         "veltrine-idle: for veltrine after '--': veltrine: -wayland cannot take the X11 option "
         "'-root' (try --help)"},
        {{"--timeout", "5", "--", "-count", "many"},
         "veltrine-idle: for veltrine after '--': veltrine: not a number: 'many' (try --help)"},
        {{"--timeout", "5", "--", "--help"},
         "veltrine-idle: veltrine after '--' would not run as a saver with '--help' (try --help)"},
        {{"--timeout", "5", "--", "-version"},
         "veltrine-idle: veltrine after '--' would not run as a saver with '--version' (try "
         "--help)"},
    };
    for (const Refusal& c : cases) {
        const Parsed p = Parse(c.words);
        EXPECT_FALSE(p.ok) << c.message;
        EXPECT_EQ(p.error, c.message);
    }
}

TEST(IdleOptions, TakesItsOptionsAndVeltrines) {
    // One dash and a value joined by '=' work too, and the lock command is a single word, blanks
    // and all.
    const Parsed p = Parse({"-timeout=600", "--lock-after", "300", "--lock-command",
                            "swaylock -f && echo locked", "--", "-count", "80", "--fps"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.o.timeout, 600);
    EXPECT_EQ(p.o.lockAfter, 300);
    EXPECT_STREQ(p.o.lockCommand, "swaylock -f && echo locked");
    // Fatal on a mismatch, because the lines below index the words up to 2.
    ASSERT_EQ(p.o.veltrineArgc, 3);
    EXPECT_STREQ(p.o.veltrineArgv[0], "-count");
    EXPECT_STREQ(p.o.veltrineArgv[2], "--fps");
    // The words after "--" are veltrine's alone, even where they look like this program's.
    const Parsed q = Parse({"--timeout", "1", "--", "-delay", "20000"});
    ASSERT_TRUE(q.ok) << q.error;
    EXPECT_EQ(q.o.timeout, 1);
    // Without the lock options, 0 and a null pointer mark them as absent.
    EXPECT_EQ(q.o.lockAfter, 0);
    EXPECT_EQ(q.o.lockCommand, nullptr);
    EXPECT_EQ(q.o.veltrineArgc, 2);
    // The upper bound itself is taken, and nothing needs to follow the "--".
    EXPECT_TRUE(Parse({"--timeout", "86400", "--"}).ok);
}

TEST(IdleOptions, HelpAndVersionNeedNothingElse) {
    // Each word stands alone, without the --timeout that other command lines must have.
    for (const char* word : {"-h", "--help", "-help", "--version"}) {
        const Parsed p = Parse({word});
        ASSERT_TRUE(p.ok) << word << ": " << p.error;
        EXPECT_TRUE(p.o.help || p.o.version) << word;
    }
}

TEST(IdleOptions, UsageAndManualPageNameEveryOption) {
    char usage[1024];
    FormatIdleUsage(usage, sizeof usage);
    const std::string page = ReadFile(VELTRINE_IDLE_DIR "/veltrine-idle.1");
    ASSERT_FALSE(page.empty());
    // Kept by hand: a new option is checked here only once its name is added.
    for (const char* option : {"timeout", "lock-after", "lock-command", "help", "version"}) {
        EXPECT_NE(std::string(usage).find(std::string("--") + option), std::string::npos) << option;
        // groff wants its dashes escaped.
        std::string escaped = "\\-\\-";
        // For example, lock-after becomes \-\-lock\-after.
        for (const char* c = option; *c; ++c)
            escaped += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(page.find(escaped), std::string::npos) << option;
    }
    EXPECT_NE(page.find("86400"), std::string::npos);
    EXPECT_NE(std::string(usage).find("86400"), std::string::npos);
}

TEST(IdleOptions, AutostartEntryRunsACommandLineItTakes) {
    const std::string entry = ReadFile(VELTRINE_IDLE_DIR "/veltrine-idle.desktop");
    // The leading newline ties the match to the start of a line, so a key such as TryExec is
    // passed over.
    const size_t at = entry.find("\nExec=");
    ASSERT_NE(at, std::string::npos);
    // The value starts 6 characters after the match, past "\nExec=", and the search for its end
    // starts at + 1 to skip the newline just matched. With at = 20 and the next newline at 45, the
    // length is 45 - 20 - 6 = 19. If no newline follows, substr stops at the end of the text.
    std::istringstream line(entry.substr(at + 6, entry.find('\n', at + 1) - at - 6));
    std::vector<std::string> words;
    for (std::string w; line >> w;)
        words.push_back(w);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], "veltrine-idle");
    // Parse puts the program's name in front itself.
    words.erase(words.begin());
    const Parsed p = Parse(words);
    EXPECT_TRUE(p.ok) << p.error;
}

} // namespace

// The frame timer against the table of cases that the web page's copy is also tested with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veltrine/frame_pacer.h"

namespace {

struct Step {
    int restart;
    double now;
    int frame;
};

struct PacerCase {
    std::string name;
    double delay;
    std::vector<Step> steps;
};

std::string Trim(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    const size_t to = s.find_last_not_of(' ');
    return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

std::vector<PacerCase> ReadCases() {
    std::vector<PacerCase> cases;
    std::ifstream in(VELTRINE_PACER_CASES);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string name, delay, steps;
        std::getline(fields, name, '|');
        std::getline(fields, delay, '|');
        std::getline(fields, steps);
        PacerCase c = {Trim(name), std::atof(delay.c_str()), {}};
        std::stringstream list(steps);
        std::string step;
        while (std::getline(list, step, ',')) {
            step = Trim(step);
            if (step == "R") {
                c.steps.push_back({1, 0.0, 0});
                continue;
            }
            double now = 0;
            char mark = 0;
            EXPECT_EQ(std::sscanf(step.c_str(), "%lf %c", &now, &mark), 2) << line;
            c.steps.push_back({0, now, mark == 'F'});
        }
        cases.push_back(c);
    }
    return cases;
}

// Each frame takes no time; the pacer starts, and restarts after R, at the next step's time,
// as the loops take a frame at once after their start and after an idle wait.
TEST(FramePacer, FollowsTheTableOfCases) {
    const std::vector<PacerCase> cases = ReadCases();
    ASSERT_FALSE(cases.empty()) << "no cases in " << VELTRINE_PACER_CASES;
    for (const PacerCase& c : cases) {
        FramePacer pacer = {};
        int restart = 1;
        for (const Step& s : c.steps) {
            if (s.restart) {
                restart = 1;
                continue;
            }
            if (restart) StartFramePacer(&pacer, c.delay, s.now);
            restart = 0;
            const double wait = TimeUntilDue(pacer, s.now);
            EXPECT_EQ(wait == 0.0, s.frame) << c.name << ", at " << s.now << ": waits " << wait;
            EXPECT_EQ(FrameDue(pacer, s.now), s.frame) << c.name << ", at " << s.now;
            if (s.frame) FrameShown(&pacer, s.now);
        }
    }
}

// A frame that the machine stalls is shown late: the next is due at once, and the one after
// it a period later, not a burst to catch up.
TEST(FramePacer, AFrameThatTookLongMovesTheTimerOn) {
    FramePacer pacer = {};
    StartFramePacer(&pacer, 15.0, 0.0);
    ASSERT_TRUE(FrameDue(pacer, 0.0));
    FrameShown(&pacer, 300.0);
    EXPECT_TRUE(FrameDue(pacer, 300.0));
    FrameShown(&pacer, 301.0);
    EXPECT_FALSE(FrameDue(pacer, 314.0));
    EXPECT_TRUE(FrameDue(pacer, 315.0));
}

TEST(FramePacer, SplitsSecondsForTheWait) {
    const struct {
        double seconds;
        long sec, nsec;
    } kCases[] = {{0.0, 0, 0}, {0.015, 0, 15000000}, {1.5, 1, 500000000}, {2.000001, 2, 1000}};
    for (const auto& c : kCases) {
        const std::timespec t = SplitSeconds(c.seconds);
        EXPECT_EQ(t.tv_sec, c.sec) << c.seconds;
        EXPECT_NEAR(static_cast<double>(t.tv_nsec), static_cast<double>(c.nsec), 2.0) << c.seconds;
        EXPECT_LT(t.tv_nsec, 1000000000L) << c.seconds;
    }
}

} // namespace

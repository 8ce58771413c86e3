// Tests of the rasteriser's thread choice: the count for each size, and that a count the user
// set in the environment is never replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "veltrine/raster_threads.h"

namespace {

TEST(RasterThreads, FollowTheSizeWithinTheProcessors) {
    struct Case {
        long pixels;
        int processors;
        int threads;
    } cases[] = {
        {0, 15, 0},
        {-1, 15, 0},
        {640L * 480, 15, 0},
        {1920L * 1080, 15, 0},
        {1920L * 1200, 15, 0},     // the largest picture the drawing thread holds alone
        {1920L * 1200 + 1, 15, 2}, // one pixel more brings threads, never a single one
        {2560L * 1440, 15, 3},
        {2560L * 1600, 15, 4},
        {3840L * 2160, 15, 4}, // more threads would not shorten the frame
        {7680L * 4320, 15, 4},
        {3840L * 2160, 3, 3}, // no more threads than processors
        {3840L * 2160, 2, 2},
        {3840L * 2160, 1, 0},
        {3840L * 2160, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RasterThreadsFor(c.pixels, c.processors), c.threads)
            << c.pixels << " pixels on " << c.processors << " processors";
}

// Restores the variable as the test found it.
class RasterThreadsEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* v = std::getenv(kRasterThreadsVariable);
        hadValue = v != nullptr;
        if (v) saved = v;
    }
    void TearDown() override {
        if (hadValue)
            setenv(kRasterThreadsVariable, saved.c_str(), 1);
        else
            unsetenv(kRasterThreadsVariable);
    }
    bool hadValue = false;
    std::string saved;
};

TEST_F(RasterThreadsEnvironment, UnsetIsChosenFromTheSize) {
    unsetenv(kRasterThreadsVariable);
    ChooseRasterThreads(1920L * 1080);
    const char* v = std::getenv(kRasterThreadsVariable);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "0");
}

TEST_F(RasterThreadsEnvironment, WhatTheUserSetWins) {
    for (const char* set : {"9", "0", ""}) {
        setenv(kRasterThreadsVariable, set, 1);
        ChooseRasterThreads(7680L * 4320);
        const char* v = std::getenv(kRasterThreadsVariable);
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v, set);
    }
}

} // namespace

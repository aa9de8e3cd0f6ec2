#include "Timing/DoubleClickDetector.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DoubleClickDetector, AnswersEachClickOfASequence)
{
    const struct {
        std::vector<double> clicks;
        std::vector<bool> answers;
    } cases[] = {
        {{0, 0.4, 0.8}, {false, true, false}},
        {{0, 0.5}, {false, true}},              // the interval itself still counts
        {{0, 0.6, 1.0}, {false, false, true}},  // a late click becomes the new first click
        {{0, 0.1, 0.2}, {false, true, false}},  // a used-up pair does not chain
        {{10, 9}, {false, true}},               // a click dated before the first one
    };
    for (const auto& c : cases) {
        DoubleClickDetector detector(0.5);
        for (size_t i = 0; i < c.clicks.size(); ++i)
            EXPECT_EQ(detector.registerClick(Date(c.clicks[i])), c.answers[i]) << "click " << i << " at " << c.clicks[i];
    }
}

/*
 * Uses the enum macro at global scope and Date through Json.h alone.
 */
#include "Json.h"

#include <gtest/gtest.h>

enum class Flavour { sweet, sour };
ORVO_JSON_ENUM(Flavour, {Flavour::sweet, "sweet"}, {Flavour::sour, "sour"});

TEST(Date, Smoke) { EXPECT_EQ(Date::fromTimeIntervalSince1970(978307200.0).timeIntervalSinceReferenceDate(), 0.0); }

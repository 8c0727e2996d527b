/*
 * Pins down the day count behind DateTime: a value is milliseconds from day 0, Days and MsOfDay
 * split it, and DecodeDate and DecodeTime invert TryEncodeDate and TryEncodeTime.
 */
#include "engine/DateTime.h"

#include <gtest/gtest.h>

namespace vesperon {
namespace {

TEST(DateTime, EpochAndKnownDays) {
    struct Case {
        int y, m, d;
        std::int64_t days;
        int weekday;  // 1 = Sunday
    };
    // Day 0 is weekday 7, a Saturday, and each following day adds one modulo 7, so day 1 is 1 and
    // day 2 is 2.
    const Case cases[] = {
        {1899, 12, 30, 0, 7},    {1899, 12, 31, 1, 1},     {1900, 1, 1, 2, 2},    {1970, 1, 1, 25569, 5},
        {2000, 2, 29, 36585, 3}, {2026, 12, 16, 46372, 4}, {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6},
    };
    for (const Case& c : cases) {
        const auto value = TryEncodeDate(c.y, c.m, c.d);
        ASSERT_TRUE(value) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(value->Days(), c.days) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(value->MsOfDay(), 0);
        EXPECT_EQ(DayOfWeek(*value), c.weekday) << c.y << "-" << c.m << "-" << c.d;
        const CivilDate back = DecodeDate(*value);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
}

TEST(DateTime, RejectsImpossibleDatesAndTimes) {
    EXPECT_FALSE(TryEncodeDate(2026, 2, 29));
    // Century years are leap years only when divisible by 400: 1900 is not, 2000 is.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29));
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29));
    EXPECT_FALSE(TryEncodeDate(2026, 13, 1));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
    EXPECT_FALSE(TryEncodeTime(10, 60, 0, 0));
    EXPECT_FALSE(TryEncodeTime(10, 0, 0, 1000));
    EXPECT_EQ(TryEncodeTime(23, 59, 59, 999)->ms, kMsPerDay - 1);
}

TEST(DateTime, SplitsMomentsBeforeTheEpoch) {
    // Day -2 plus one hour: the day part stays negative while MsOfDay stays 3,600,000, which
    // decodes as hour 1.
    const DateTime value = DateTime::FromDaysAndMs(-2, 3'600'000);
    EXPECT_EQ(value.Days(), -2);
    EXPECT_EQ(value.MsOfDay(), 3'600'000);
    const CivilTime t = DecodeTime(value);
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.minute, 0);
}

}  // namespace
}  // namespace vesperon

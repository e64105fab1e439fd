/*
 * mark_awake_areas floods from the area of actors[0], mapped through area_numbers, and sets
 * area_awake for every area it can reach over connection pairs, followed in either direction.
 * Flags left from an earlier state are cleared, and area numbers are masked to six bits, so
 * damaged bytes stay inside the flags. SetUp clears the world and makes area_numbers the identity,
 * so area codes equal area numbers unless a test changes them.
 */
#include "state/world.h"

#include <gtest/gtest.h>

namespace {

class AreasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = {};
        for (int code = 0; code < AREA_COUNT; code++) {
            world.area_numbers[code] = (uint8_t)code;
        }
    }
    void connect(std::initializer_list<AreaPair> pairs)
    {
        for (AreaPair pair : pairs) {
            world.connections[world.connection_count++] = pair;
        }
    }
    std::vector<int> awake()
    {
        std::vector<int> areas;
        for (int a = 0; a < AREA_COUNT; a++) {
            if (world.area_awake[a]) {
                areas.push_back(a);
            }
        }
        return areas;
    }
};

TEST_F(AreasTest, FloodFollowsConnectionsBothWays)
{
    world.actors[0].area = 5;
    connect({{1, 2}, {5, 3}, {3, 1}, {7, 8}});
    // A stale flag, which the flood must clear.
    world.area_awake[40] = 1;
    mark_awake_areas();
    EXPECT_EQ(awake(), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(area_is_awake(2));
    EXPECT_FALSE(area_is_awake(7));
}

TEST_F(AreasTest, AreaCodesGoThroughTheAreaTable)
{
    world.area_numbers[9] = 20;
    world.area_numbers[10] = 21;
    world.actors[0].area = 9;
    connect({{20, 30}});
    mark_awake_areas();
    EXPECT_EQ(awake(), (std::vector<int>{20, 30}));
    EXPECT_TRUE(area_is_awake(9));
    EXPECT_FALSE(area_is_awake(10));
    // area_is_awake masks its code to six bits before looking it up in area_numbers.
    EXPECT_TRUE(area_is_awake(9 + 64)) << "only the area code's six bits count";
}

TEST_F(AreasTest, DamagedListsStayInsideTheFlags)
{
    /* A restored game could hold any bytes here. */
    world.actors[0].area = 0x3F;
    connect({{63, 200}, {255, 63}});
    // Only the two stored pairs take effect: 63 wakes 8 (200 & 63) through the first pair, and 255
    // masks to 63 in the second.
    world.connection_count = 1000;
    mark_awake_areas();
    EXPECT_EQ(awake(), (std::vector<int>{200 & 63, 63}));
}

TEST_F(AreasTest, DamagedAreaTablesStayInsideTheFlags)
{
    world.area_numbers[5] = 200;
    world.actors[0].area = 5;
    mark_awake_areas();
    EXPECT_EQ(awake(), (std::vector<int>{200 & 63}));
    EXPECT_EQ(area_number(5), 200 & 63);
    EXPECT_TRUE(area_is_awake(5));
}

TEST_F(AreasTest, LongChainsFloodCompletely)
{
    world.actors[0].area = 0;
    for (uint8_t a = 0; a < 63; a++) {
        // Each link is stored as (a + 1, a), against the flood's direction, so all 64 areas wake
        // only if pairs are followed both ways through all 63 links.
        connect({{(uint8_t)(a + 1), a}});
    }
    mark_awake_areas();
    EXPECT_EQ(awake().size(), 64u);
}

} // namespace

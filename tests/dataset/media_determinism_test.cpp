/* Generating the media twice gives the same bytes. */
#include "dataset/media.h"

#include <gtest/gtest.h>

namespace {

// Compares in order: the same count, and at each position the same type, id and bytes.
void expect_same(const std::vector<ForkResource> &a, const std::vector<ForkResource> &b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_TRUE(a[i].bytes == b[i].bytes) << "resource " << a[i].id;
    }
}

TEST(MediaDeterminism, GeneratingTwiceGivesIdenticalBytes)
{
    expect_same(media_main_resources(), media_main_resources());
    // The same name and number both times.
    expect_same(media_scenario_resources({"Again", 2}), media_scenario_resources({"Again", 2}));
}

TEST(MediaDeterminism, ScenariosDifferOnlyInTheirPreview)
{
    const std::vector<ForkResource> a = media_scenario_resources({"First", 0});
    const std::vector<ForkResource> b = media_scenario_resources({"Second", 1});
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        // Positions must line up between the two scenarios; only the 'PICT' bytes must differ, and
        // every other resource must match exactly.
        if (a[i].type == fourcc("PICT")) {
            EXPECT_FALSE(a[i].bytes == b[i].bytes);
        } else {
            EXPECT_TRUE(a[i].bytes == b[i].bytes) << a[i].id;
        }
    }
}

}  // namespace

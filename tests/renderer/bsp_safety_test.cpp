/* Partition trees from a modified scenario can hold anything. The check
 * the loader runs must refuse every tree the walk could not draw safely,
 * and the walk itself must stay inside the tree and finish even on a tree
 * the check refused. */
#include "renderer/render_fixture.h"

#include <random>

using BspSafety = RenderTest;

struct HostileTree {
    const char *what;
    std::vector<BspRecord> records;
};

/* Node with both children the next record: each level doubles the paths. */
static std::vector<BspRecord> shared_subtree_chain(int depth)
{
    std::vector<BspRecord> records;
    for (int i = 0; i < depth; i++) {
        records.push_back(bsp_node((uint8_t)(40 + i % 3), (uint8_t)(i & 1), (uint16_t)(i + 1), (uint16_t)(i + 1)));
    }
    records.push_back(bsp_segment(2, 60, 10, 50, 0, 0, true));
    return records;
}

/* `depth` nodes in a chain, each with a segment of its own on one side,
 * and a segment at the end: a path of depth + 1 records. */
static std::vector<BspRecord> deep_chain(int depth)
{
    std::vector<BspRecord> records;
    for (int i = 0; i < depth; i++) {
        records.push_back(bsp_node(1, 1, (uint16_t)(i + 1), (uint16_t)(depth + 1 + i)));
    }
    records.push_back(bsp_segment(2, 60, 10, 50, 0, 0, true));
    for (int i = 0; i < depth; i++) {
        records.push_back(bsp_segment(0, 1, 10, 50, 0, 0, true));
    }
    return records;
}

static std::vector<HostileTree> hostile_trees()
{
    return {
        {"root is its own child", {bsp_node(40, 1, 0, 0)}},
        {"two nodes in a loop", {bsp_node(40, 1, 1, 1), bsp_node(30, 0, 0, 0)}},
        {"greater child past the end", {bsp_node(40, 1, 5, 1), bsp_segment(2, 60, 10, 50, 0, 0, true)}},
        {"lesser child past the end", {bsp_node(40, 1, 1, 0xFFFF), bsp_segment(2, 60, 10, 50, 0, 0, true)}},
        {"segment list without an end", {bsp_segment(2, 60, 10, 50, 0, 0, false), bsp_segment(1, 60, 10, 50, 0, 0, false)}},
        {"list running into a node", {bsp_segment(2, 60, 10, 50, 0, 0, false), bsp_node(40, 1, 0, 0)}},
        {"child into the middle of a list",
         {bsp_node(40, 1, 1, 2), bsp_segment(2, 60, 10, 50, 0, 0, false), bsp_segment(0, 4, 10, 50, 0, 0, true)}},
        {"shared subtrees 60 deep", shared_subtree_chain(60)},
        {"chain deeper than the walk", deep_chain(BSP_MAX_DEPTH + 5)},
    };
}

TEST_F(BspSafety, TheLoadersCheckRefusesHostileTrees)
{
    for (const HostileTree &t : hostile_trees()) {
        EXPECT_FALSE(bsp_tree_valid(t.records.data(), (uint32_t)t.records.size())) << t.what;
    }
}

TEST_F(BspSafety, TheCheckAcceptsTreesTheWalkDraws)
{
    EXPECT_TRUE(bsp_tree_valid(nullptr, 0)) << "no tree draws nothing";
    tree.clear();
    build_room(20, 36, 0, 1);
    EXPECT_TRUE(bsp_tree_valid(tree.data(), (uint32_t)tree.size()));
    std::vector<BspRecord> deepest = deep_chain(BSP_MAX_DEPTH - 1);
    EXPECT_TRUE(bsp_tree_valid(deepest.data(), (uint32_t)deepest.size())) << "root and list within the depth";
    deepest = deep_chain(BSP_MAX_DEPTH);
    EXPECT_FALSE(bsp_tree_valid(deepest.data(), (uint32_t)deepest.size()));
    std::vector<BspRecord> split = {bsp_node(28, 1, 1, 2), bsp_segment(2, 36, 20, 36, 0, 1, true),
                                    bsp_segment(0, 20, 20, 36, 0, 1, true)};
    EXPECT_TRUE(bsp_tree_valid(split.data(), (uint32_t)split.size()));
}

/* Each hostile tree is drawn from a spread of viewpoints; the walk must
 * finish quickly and (under the sanitizers) read nothing outside the
 * records, which fill a heap block of exactly their size. */
TEST_F(BspSafety, TheWalkStaysInsideAndFinishesOnAnyTree)
{
    use_mode(0);
    set_texture(0, 90);
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        level_view.wall_rows[0][i] = 0;
    }
    for (const HostileTree &t : hostile_trees()) {
        std::vector<BspRecord> *exact = new std::vector<BspRecord>(t.records);
        exact->shrink_to_fit();
        level_view.bsp = exact->data();
        level_view.bsp_count = (uint16_t)exact->size();
        for (int heading = 0; heading < HEADINGS; heading += 64) {
            for (uint16_t x : {100, 2000, 7000, 16000}) {
                place_viewer(x, (uint16_t)(x / 2 + 300), (uint16_t)heading);
                render_frame();
                EXPECT_LE(walls.visits, (uint32_t)exact->size()) << t.what;
            }
        }
        delete exact;
    }
}

/* Random bytes as a tree, with random door, texture-row and area bytes:
 * nothing may be read or written outside the level's arrays. */
TEST_F(BspSafety, RandomTreesAndRowsDrawSafely)
{
    use_mode(1);
    std::mt19937 random(11);
    for (int t = 0; t < WALL_TEXTURE_COUNT; t += 3) {
        set_texture(t, (uint8_t)(t + 1));
    }
    for (auto &row : level_view.wall_rows) {
        for (uint8_t &cell : row) {
            cell = (uint8_t)random();
        }
    }
    world.door_count = 3;
    world.doors[1].kind = 0xFFFF;
    world.doors[2].position = 0xFFFF;
    for (int trial = 0; trial < 60; trial++) {
        std::vector<BspRecord> records(1 + random() % 40);
        for (BspRecord &r : records) {
            r = {(uint8_t)random(), (uint8_t)random(), (uint8_t)(random() % records.size()),
                 (uint8_t)(random() % 2 ? 0 : random()), (uint8_t)random(), (uint8_t)random()};
        }
        level_view.bsp = records.data();
        level_view.bsp_count = (uint16_t)records.size();
        level_view.pushwall_segment = &records[random() % records.size()];
        world.pushwall.offset_x = (int16_t)random();
        for (int view_trial = 0; view_trial < 8; view_trial++) {
            place_viewer((uint16_t)random(), (uint16_t)random(), (uint16_t)random());
            render_frame();
        }
    }
}

/*
 * Pins down the picker's pure movement rules as table cases. A ListView holds count, selection and
 * top for a list showing eleven rows, and a 2×2 difficulty grid is moved by command codes. Each
 * test builds a view or grid cell, applies one helper and compares the resulting fields.
 */
#include "platform/input.h"
#include "ui/picker_moves.h"

#include <gtest/gtest.h>

namespace {

TEST(ListView, OpensWithTheSelectionVisible)
{
    struct Case {
        int32_t count, selection, top;
    };
    // The top row stays 0 while the selection is under 11. Otherwise the top becomes the smaller
    // of the selection and count − 11: for 30 entries, selection 20 gives min(20, 19) = 19.
    const Case cases[] = {
        {1, 0, 0},   {11, 10, 0}, {12, 10, 0}, {12, 11, 1},  {30, 11, 11},
        {30, 12, 12}, {30, 19, 19}, {30, 20, 19}, {30, 29, 19},
    };
    for (const Case &c : cases) {
        const ListView view = list_view_open(c.count, c.selection);
        EXPECT_EQ(view.top, c.top) << c.count << " entries, selection " << c.selection;
        EXPECT_EQ(view.selection, c.selection);
    }
}

TEST(ListView, ArrowsMoveTheSelectionAndTheTopFollows)
{
    // With 13 entries, ten Downs reach index 10 on the bottom row without scrolling. Each further
    // step moves the top row by one. At either end the move returns false and changes nothing.
    ListView view = list_view_open(13, 0);
    EXPECT_FALSE(list_move_up(&view));
    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(list_move_down(&view));
    }
    EXPECT_EQ(view.top, 0);
    ASSERT_TRUE(list_move_down(&view));  /* off the bottom row */
    EXPECT_EQ(view.selection, 11);
    EXPECT_EQ(view.top, 1);
    ASSERT_TRUE(list_move_down(&view));
    EXPECT_EQ(view.top, 2);
    EXPECT_FALSE(list_move_down(&view)) << "on the last entry";
    EXPECT_EQ(view.selection, 12);

    for (int i = 0; i < 10; i++) {
        ASSERT_TRUE(list_move_up(&view));
    }
    EXPECT_EQ(view.selection, 2);
    EXPECT_EQ(view.top, 2);
    ASSERT_TRUE(list_move_up(&view));  /* off the top row */
    EXPECT_EQ(view.top, 1);
    EXPECT_EQ(view.selection, 1);
}

TEST(ListView, TheWheelScrollsOnlyWhatDoesNotFit)
{
    struct Case {
        int32_t count, selection, top;  /* before */
        int32_t steps;
        int32_t want_selection, want_top;
    };
    // Negative steps scroll down. The top row is clamped to 0 through count − 11, and the
    // selection is dragged to stay visible: {30, 15, 10, −100} clamps the top to 19 and drags the
    // selection from 15 to 19.
    const Case cases[] = {
        {11, 0, 0, -5, 0, 0},    /* exactly 11: never scrolls */
        {11, 10, 0, 3, 10, 0},
        {12, 0, 0, -5, 1, 1},    /* 12: one row at most, dragging the selection */
        {12, 5, 0, -5, 5, 1},
        {12, 11, 1, 5, 10, 0},   /* up again, the selection on the last row moves */
        {12, 4, 1, 5, 4, 0},
        {30, 0, 0, -3, 3, 3},
        {30, 29, 19, 40, 10, 0},
        {30, 15, 10, -100, 19, 19},
        {5, 2, 0, -1, 2, 0},
    };
    for (const Case &c : cases) {
        ListView view{c.count, c.selection, c.top};
        list_wheel(&view, c.steps);
        EXPECT_EQ(view.selection, c.want_selection) << c.count << " entries, " << c.steps << " steps";
        EXPECT_EQ(view.top, c.want_top) << c.count << " entries, " << c.steps << " steps";
    }
}

TEST(ListView, ScrollBarMovesBringTheSelectionAlong)
{
    // Selection 2 lies above top 15, so it moves to 15. With top 0, selection 15 lies below the
    // visible rows 0 to 10, so it moves to 10. With top 5, rows 5 to 15 already show 10.
    ListView view{30, 2, 15};
    list_follow_top(&view);
    EXPECT_EQ(view.selection, 15);
    view.top = 0;
    list_follow_top(&view);
    EXPECT_EQ(view.selection, 10);
    view.top = 5;
    list_follow_top(&view);
    EXPECT_EQ(view.selection, 10) << "already visible";
}

TEST(ListView, PointerHitsRowsThatHoldEntries)
{
    const ListView view{14, 0, 3};
    struct Case {
        int x, y;
        int32_t entry;
    };
    // Rows count from y 83 in steps of 16, offset by top 3, and hits register from x 15 to 337.
    // For y 242, (242 − 83) / 16 = 9, so the entry is 3 + 9 = 12. The hit area ends at y 256.
    const Case cases[] = {
        {15, 83, 3},  {337, 98, 3}, {100, 99, 4}, {100, 256, 13}, {100, 242, 12},
        {14, 90, -1}, {338, 90, -1}, {100, 82, -1}, {100, 257, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(list_entry_at(view, c.x, c.y), c.entry) << c.x << ", " << c.y;
    }
    const ListView short_list{3, 0, 0};
    EXPECT_EQ(list_entry_at(short_list, 100, 83 + 16 * 2), 2);
    EXPECT_EQ(list_entry_at(short_list, 100, 83 + 16 * 3), -1) << "a row with no entry";
}

TEST(DifficultyGrid, ArrowsMoveInTwoByTwo)
{
    struct Case {
        int32_t from;
        uint16_t command;
        int32_t to;
    };
    // The cells are laid out as 0 1 over 2 3. Left and Right change the column, Forward and
    // Backward change the row, and moves off an edge stay put. CMD_ACTION leaves the cell
    // unchanged.
    const Case cases[] = {
        {0, CMD_TURN_RIGHT, 1}, {1, CMD_TURN_RIGHT, 1}, {2, CMD_TURN_RIGHT, 3}, {3, CMD_TURN_LEFT, 2},
        {1, CMD_TURN_LEFT, 0},  {0, CMD_TURN_LEFT, 0},  {0, CMD_BACKWARD, 2},   {1, CMD_BACKWARD, 3},
        {3, CMD_BACKWARD, 3},   {3, CMD_FORWARD, 1},    {2, CMD_FORWARD, 0},    {0, CMD_ACTION, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(difficulty_move(c.from, c.command), c.to) << c.from << " with " << c.command;
    }
}

}  // namespace

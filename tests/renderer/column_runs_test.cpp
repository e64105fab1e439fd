#include "renderer/column_runs.h"
#include "renderer/render_fixture.h"

#include <random>

using ColumnRuns = RenderTest;

namespace {

/* Each run drawn on its own, top to bottom, one after the other. */
void draw_each_at_once(std::vector<uint8_t> &out, const std::vector<ColumnRun> &runs)
{
    for (const ColumnRun &run : runs) {
        uint64_t position = run.position;
        for (int y = run.y; y < run.y + run.count; y++) {
            out[frame_buffer.row_offsets[y] + run.x] = run.texels[position >> 24];
            position += run.step;
        }
    }
}

/* Random runs over a few columns, so that many overlap, at steps that
 * shrink and stretch the texels and starting inside and across bands. */
std::vector<ColumnRun> random_runs(const std::vector<uint8_t> &texels, int width, int view_height, int count,
                                   unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<ColumnRun> runs;
    for (int i = 0; i < count; i++) {
        const int y = (int)(random() % (unsigned)view_height);
        const int rows = 1 + (int)(random() % (unsigned)(view_height - y));
        const uint32_t step = (uint32_t)(random() % (1u << 25)) + 1;
        /* The last row's texel stays inside the texels. */
        const uint64_t room = ((uint64_t)texels.size() << 24) - 1 - (uint64_t)(rows - 1) * step;
        const uint64_t position = (uint64_t)random() % (room / 2 + 1);
        runs.push_back({texels.data(), position, step, (uint16_t)(random() % (unsigned)width), (uint16_t)y,
                        (uint16_t)rows});
    }
    return runs;
}

}  // namespace

TEST_F(ColumnRuns, BandsDrawWhatEachRunDrawnAtOnceWould)
{
    std::vector<uint8_t> texels(16384);
    for (size_t i = 0; i < texels.size(); i++) {
        texels[i] = (uint8_t)(i * 7 + i / 256);
    }
    struct Case {
        int mode;
        int width; /* columns the runs fall in */
        int runs;  /* more than the queue holds makes it draw part way */
    };
    const Case cases[] = {{1, 512, 600}, {1, 3, 40}, {3, 640, 5000}, {0, 7, 3000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runs);
        use_mode(c.mode);
        const std::vector<ColumnRun> runs =
            random_runs(texels, c.width, frame_buffer.view_height, c.runs, (unsigned)c.runs);
        std::vector<uint8_t> expected = pixels;
        draw_each_at_once(expected, runs);
        for (const ColumnRun &run : runs) {
            queue_column_run(run);
        }
        draw_queued_runs();
        EXPECT_TRUE(pixels == expected) << "the later of overlapping runs shows, every pixel as at once";
    }
}

TEST_F(ColumnRuns, NothingIsDrawnBeforeTheQueueIsDrawnAndOnlyOnce)
{
    use_mode(1);
    const uint8_t texels[2] = {5, 6};
    queue_column_run({texels, 0, 1u << 23, 10, 100, 4});
    EXPECT_EQ(pixel(10, 100), 0xEE);
    draw_queued_runs();
    EXPECT_EQ(pixel(10, 100), 5);
    EXPECT_EQ(pixel(10, 103), 6);
    EXPECT_EQ(pixel(10, 104), 0xEE);
    pixels[frame_buffer.row_offsets[100] + 10] = 0xEE;
    draw_queued_runs();
    EXPECT_EQ(pixel(10, 100), 0xEE) << "the queue was emptied";
}

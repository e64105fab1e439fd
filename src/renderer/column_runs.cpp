#include "renderer/column_runs.h"

#include "renderer/frame.h"

#include <algorithm>

/* A band's lines must stay in a level-one data cache of 32 KB, 8 ways of
 * 64 sets of 64 bytes, or more: at a pitch of 512 a column's 48 lines
 * share 8 sets, 6 to a set; across the widest view a band is 768 lines.
 * Every run a band cuts costs a few instructions more, so not fewer. */
static constexpr int BAND_ROWS = 48;
/* About a frame's wall columns; a sprite's posts seldom fill it. */
static constexpr int QUEUED_RUNS_MAX = 2048;

struct ColumnRunQueue {
    ColumnRun runs[QUEUED_RUNS_MAX];
    int count;
    int bottom; /* one past the lowest row a queued run reaches */
    uint8_t *target; /* none: the FrameBuffer */
    uint32_t target_pitch;
};
static ColumnRunQueue queued_runs;

void queue_column_run(const ColumnRun &run)
{
    ColumnRunQueue &queue = queued_runs;
    if (queue.count == QUEUED_RUNS_MAX) {
        draw_queued_runs();
    }
    queue.runs[queue.count++] = run;
    queue.bottom = std::max(queue.bottom, run.y + run.count);
}

void draw_queued_runs()
{
    ColumnRunQueue &queue = queued_runs;
    uint8_t *const pixels = queue.target ? queue.target : frame_buffer.pixels;
    const uint32_t pitch = queue.target ? queue.target_pitch : frame_buffer.pitch;
    for (int band = 0; band < queue.bottom; band += BAND_ROWS) {
        const int band_end = band + BAND_ROWS;
        for (int i = 0; i < queue.count; i++) {
            const ColumnRun &run = queue.runs[i];
            const int first = std::max((int)run.y, band);
            const int end = std::min(run.y + run.count, band_end);
            if (first >= end) {
                continue;
            }
            /* Locals: the stores below may alias the run as far as the
             * compiler knows, which would reload it for every pixel. */
            const uint8_t *texels = run.texels;
            const uint32_t step = run.step;
            uint64_t position = run.position + (uint64_t)(first - run.y) * step;
            uint8_t *out = pixels + (size_t)first * pitch + run.x;
            for (int y = first; y < end; y++) {
                *out = texels[position >> 24];
                position += step;
                out += pitch;
            }
        }
    }
    queue.count = 0;
    queue.bottom = 0;
}

void column_runs_target(uint8_t *pixels, uint32_t pitch)
{
    draw_queued_runs();
    queued_runs.target = pixels;
    queued_runs.target_pitch = pitch;
}

/* Runs of texels down screen columns, the way walls and sprites are drawn,
 * queued and then drawn a band of rows at a time.
 *
 * Drawn one column after the other, each row of a tall run is a cache line
 * of its own, and with a row pitch that is a multiple of a large power of
 * two (512 bytes in the 512 x 384 mode) the lines of one column all fall
 * into a few cache sets and push each other out before the next column,
 * which writes the same lines, gets to them. Drawn band by band across all
 * the queued runs, a band's lines stay in cache while neighbouring columns
 * fill them, whatever the pitch.
 *
 * Within a band the runs are drawn in the order they were queued, so every
 * pixel receives the same writes in the same order as if each run had been
 * drawn at once: the picture does not change, overlapping runs included. */
#pragma once

#include <cstdint>

struct ColumnRun {
    const uint8_t *texels;
    uint64_t position; /* texel index of the first row, 8.24 */
    uint32_t step;     /* texels per row, 8.24 */
    uint16_t x, y;     /* screen column and first row, inside the view */
    uint16_t count;    /* rows, all inside the view */
};

/* Queues a run; a full queue is drawn first. */
void queue_column_run(const ColumnRun &run);

/* Draws every queued run into the target and empties the queue. */
void draw_queued_runs();

/* Draws what is queued, then sends the runs queued from now on to rows of
 * `pitch` bytes from `pixels`; none (the default) is the FrameBuffer. */
void column_runs_target(uint8_t *pixels, uint32_t pitch);

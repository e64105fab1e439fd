/* The widgets: the scroll bar's arithmetic, what each widget paints and
 * where, and that a label never spills out of its widget. */
#include "ui/ui_canvas.h"
#include "ui/widgets.h"

namespace {

// The bar points its ScrollBar at its own top_row and row_count fields, so a test sets the fields,
// drives the widget and reads the fields back. Build each Bar in place and do not copy it: a
// copy's state would still point at the original's fields. Read as top, left, bottom and right
// (the order expect_inside uses), the widget covers columns 300 to 315 and rows 40 to 199.
struct Bar {
    int32_t top_row;
    int32_t row_count;
    ScrollBar state = {&top_row, &row_count};
    /* 160 high: ten rows show. */
    Widget widget = {&SCROLL_BAR_WIDGET, 40, 300, 200, 316, &state};
};

// The expected tops fit 55 + 114 × top_row / (row_count − 10), truncated. With 10 rows showing,
// row_count − 10 is the last top row. For example, 7 of 30 gives 114 × 7 / 20 = 39.9, which
// truncates to 39 and puts the thumb at 94. For 1 of 11 the only hidden row is already scrolled
// to, so the thumb is at the bottom, 169.
TEST(ScrollBar, ThumbMovesWithTheTopRowTruncatingTheFraction)
{
    const struct {
        int32_t top_row, row_count;
        int thumb;
    } cases[] = {
        {0, 30, 55},
        {20, 30, 169},  /* 55 + 114 */
        {7, 30, 94},    /* 114 × 0.35 is 39.9 in single precision */
        {1, 11, 169},
    };
    // Each case builds a fresh Bar so that no top row carries over from the case before.
    for (const auto &c : cases) {
        Bar bar;
        bar.top_row = c.top_row;
        bar.row_count = c.row_count;
        EXPECT_EQ(scroll_bar_thumb_top(bar.widget), c.thumb) << c.top_row << " of " << c.row_count;
    }
}

// Rows 40 to 55 are the up arrow and rows 184 to 199 the down arrow; each moves one row and stops
// at 0 or at row_count − 10. Between them the row is (y − 55) / 114 × (row_count − 10), rounded
// and clamped. For example, y 60 gives 5 / 114 × 20 ≈ 0.88, which rounds to 1, and y 183 gives 128
// / 114 × 20 ≈ 22.5, which is clamped to 20. With 10 rows or fewer nothing is hidden, and the top
// row never changes.
TEST(ScrollBar, PointerStepsAtTheArrowsAndJumpsInBetween)
{
    const struct {
        int32_t top_row, row_count;
        int y;
        int32_t after;
    } cases[] = {
        {5, 30, 40, 4},     /* up arrow */
        {5, 30, 55, 4},     /* last row of the up arrow */
        {0, 30, 41, 0},     /* already at the top */
        {19, 30, 184, 20},  /* down arrow */
        {20, 30, 199, 20},  /* already at the bottom */
        {3, 30, 112, 10},   /* half way: 57 / 114 */
        {3, 30, 60, 1},     /* 5 / 114 × 20 rounds to 1 */
        {3, 30, 56, 0},
        {3, 30, 183, 20},   /* past the track's end is clamped */
        {3, 10, 41, 3},     /* nothing hidden: the bar does nothing */
        {3, 10, 190, 3},
        {3, 4, 112, 3},
    };
    for (const auto &c : cases) {
        Bar bar;
        bar.top_row = c.top_row;
        bar.row_count = c.row_count;
        // Column 305 is inside the bar's columns 300 to 315, so only y decides what the pointer
        // hits.
        bar.widget.widget_class->pointer(bar.widget, 305, c.y);
        EXPECT_EQ(bar.top_row, c.after) << "row " << c.top_row << " of " << c.row_count << " at y " << c.y;
    }
}

// Every draw starts from a canvas painted BACKGROUND. Any pixel that differs from it was therefore
// painted by the widget.
class Widgets : public UiCanvas {
protected:
    static constexpr Rgb BACKGROUND = {40, 80, 120};

    /* Draws the widget over the background and returns the pixels. */
    std::vector<Rgb> draw(const Widget &widget, int state)
    {
        // begin repaints the whole canvas, so a later draw in the same test never sees pixels left
        // by an earlier one.
        begin(BACKGROUND);
        widget_draw(widget, state);
        return read();
    }
    // Pixels are stored row by row, WIDTH to a row.
    static Rgb at(const std::vector<Rgb> &pixels, int x, int y) { return pixels[y * WIDTH + x]; }

    /* No pixel outside the rectangle (exclusive right and bottom) changed. */
    static void expect_inside(const std::vector<Rgb> &pixels, int top, int left, int bottom, int right)
    {
        int outside = 0;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                const bool in = x >= left && x < right && y >= top && y < bottom;
                // Counts every pixel outside the rectangle that no longer matches the background.
                // One stray pixel anywhere on the canvas fails the test.
                outside += !in && !(at(pixels, x, y) == BACKGROUND);
            }
        }
        EXPECT_EQ(outside, 0);
    }
};

TEST_F(Widgets, LabelsWiderThanTheirWidgetAreCutAtItsEdge)
{
    // At any plausible glyph width, twenty wide letters exceed the 60-pixel width of the widgets
    // below, so every class has to clip.
    const char *label = "MMMMMMMMMMMMMMMMMMMM";
    const WidgetClass *classes[] = {&PUSH_BUTTON_WIDGET, &LIST_ROW_WIDGET, &CHECK_BOX_WIDGET};
    for (const WidgetClass *kind : classes) {
        const Widget widget = {kind, 50, 40, 70, 100, label};
        const std::vector<Rgb> pixels = draw(widget, WIDGET_SELECTED);
        expect_inside(pixels, 50, 40, 70, 100);
        int ink_at_edge = 0;
        // This band is columns 95 to 98, just inside the right edge at 100, over the inner rows.
        // Ink there shows the label is drawn right up to the clip, not stopped at the last glyph
        // that fits whole.
        for (int y = 51; y < 69; y++) {
            for (int x = 95; x < 99; x++) {
                ink_at_edge += at(pixels, x, y) == Rgb{0, 0, 0};
            }
        }
        EXPECT_GT(ink_at_edge, 0) << "the label runs up to the edge";
    }
}

/* A label's descenders reach three rows below its baseline; every widget
 * that shows a label draws them whole, as the same text drawn unclipped at
 * the same pen shows them, however little room the widget has below. */
TEST_F(Widgets, LettersWithDescendersAreDrawnWhole)
{
    // Each of these letters has a descender, so every glyph reaches into the band being compared.
    const char *label = "gjpqy";
    // MENU_ITEM_WIDGET takes a MenuItem rather than a bare string. This one has no check source.
    static const MenuItem item = {label, nullptr, 0};
    struct Case {
        const char *what;
        Widget widget;
    };
    /* Heights as the menus and dialogs use them. */
    const Case cases[] = {
        {"check box", {&CHECK_BOX_WIDGET, 140, 50, 154, 138, label}},
        {"menu item", {&MENU_ITEM_WIDGET, 164, 54, 180, 233, &item}},
        {"list row", {&LIST_ROW_WIDGET, 60, 134, 76, 234, label}},
        {"push button", {&PUSH_BUTTON_WIDGET, 84, 40, 104, 98, label}},
    };
    constexpr Rgb INK = {0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rgb> drawn = draw(c.widget, 0);
        // After drawing, the pen stands just past the label. Subtracting each glyph's advance
        // below recovers the x where the label began.
        const int pen_x = text_state.pen_x, pen_y = text_state.pen_y;
        int left = pen_x;
        for (const char *p = label; *p; p++) {
            left -= glyph_advance(glyph_table[glyph_index((uint8_t)*p)]);
        }
        // The reference is the same label in black, drawn unclipped over a fresh canvas at the
        // same start and baseline.
        begin(BACKGROUND);
        text_colour(0, 0, 0);
        draw_text(label, left, pen_y, TEXT_UNCLIPPED);
        const std::vector<Rgb> whole = read();
        int descender_ink = 0;
        // Only the rows from 12 below the pen down to GLYPH_MAX_BOTTOM, and only the columns the
        // label spans, are compared.
        for (int y = pen_y + 12; y < pen_y + GLYPH_MAX_BOTTOM; y++) {
            for (int x = left; x < pen_x; x++) {
                descender_ink += at(whole, x, y) == INK;
                // ASSERT stops at the first pixel that differs, so one bad glyph reports one line
                // instead of hundreds.
                ASSERT_EQ(at(drawn, x, y) == INK, at(whole, x, y) == INK) << "at " << x << "," << y;
            }
        }
        // If the reference had no ink in the band, the comparison above would pass trivially.
        EXPECT_GT(descender_ink, 0) << "the descenders were looked at";
    }
}

TEST_F(Widgets, PushButtonFillsOutlinesAndRingsItsFocus)
{
    // The last pixel inside the button is (159, 79), since right and bottom are exclusive.
    const Widget button = {&PUSH_BUTTON_WIDGET, 60, 100, 80, 160, ""};
    const struct {
        int state;
        Rgb centre, ring;
    } cases[] = {
        {0, {255, 255, 255}, BACKGROUND},
        {WIDGET_SELECTED, {0, 255, 255}, BACKGROUND},
        {WIDGET_FOCUSED, {255, 255, 255}, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        const std::vector<Rgb> pixels = draw(button, c.state);
        EXPECT_EQ(at(pixels, 100, 60), (Rgb{0, 0, 0})) << "outline, state " << c.state;
        EXPECT_EQ(at(pixels, 159, 79), (Rgb{0, 0, 0})) << "outline, state " << c.state;
        EXPECT_EQ(at(pixels, 101, 61), (Rgb{255, 255, 255})) << "inset rim, state " << c.state;
        EXPECT_EQ(at(pixels, 130, 76), c.centre) << "state " << c.state;
        // The focus ring lies 2 to 4 pixels outside the top and right edges and appears only in
        // the focused state. It leaves a one-pixel gap at distance 1 and nothing at distance 5.
        for (int k = 2; k <= 4; k++) {
            EXPECT_EQ(at(pixels, 130, 60 - k), c.ring) << "ring " << k << ", state " << c.state;
            EXPECT_EQ(at(pixels, 159 + k, 70), c.ring) << "ring " << k << ", state " << c.state;
        }
        EXPECT_EQ(at(pixels, 130, 59), BACKGROUND) << "a gap inside the ring";
        EXPECT_EQ(at(pixels, 130, 55), BACKGROUND) << "nothing past the ring";
    }
}

TEST_F(Widgets, CheckBoxCrossesItsBoxWhenChecked)
{
    // The box starts at column 30 and is 12 pixels wide, so columns 30 to 41. Its diagonals run
    // through rows 32 to 41.
    const Widget box = {&CHECK_BOX_WIDGET, 30, 30, 44, 150, ""};
    const std::vector<Rgb> off = draw(box, 0);
    const std::vector<Rgb> on = draw(box, WIDGET_SELECTED);
    for (int i = 1; i <= 10; i++) {
        // Unchecked, the box interior is white exactly where the cross would go.
        EXPECT_EQ(at(off, 30 + i, 31 + i), (Rgb{255, 255, 255}));
        EXPECT_EQ(at(on, 30 + i, 31 + i), (Rgb{0, 0, 0})) << "falling diagonal";
        EXPECT_EQ(at(on, 30 + i, 42 - i), (Rgb{0, 0, 0})) << "rising diagonal";
    }
    EXPECT_EQ(at(on, 35, 33), (Rgb{255, 255, 255})) << "off the diagonals";
    EXPECT_EQ(at(on, 42, 37), BACKGROUND) << "the box is 12 wide";
}

TEST_F(Widgets, MenuItemsShowHighlightCheckMarkAndDisabledGrey)
{
    // The lambda below captures nothing, so it converts to a plain function pointer. It can still
    // read checked because checked is static.
    static bool checked;
    checked = true;
    const MenuItem on = {"", [] { return checked; }, 0};
    // With a null check source and a third field of 1, this item draws greyed and never
    // highlights.
    const MenuItem grey = {"MMMM", nullptr, 1};
    const Widget item = {&MENU_ITEM_WIDGET, 20, 13, 36, 144, &on};
    const Widget disabled = {&MENU_ITEM_WIDGET, 20, 13, 36, 144, &grey};

    const std::vector<Rgb> plain = draw(item, 0);
    // Column 18 lies left of the label area, in the space kept for the mark.
    EXPECT_EQ(at(plain, 18, 30), (Rgb{0, 0, 0})) << "check mark's corner, black";
    EXPECT_EQ(at(plain, 18, 31), (Rgb{0, 0, 0})) << "the mark is two pixels thick";
    EXPECT_EQ(at(plain, 100, 30), BACKGROUND);

    const std::vector<Rgb> lit = draw(item, WIDGET_SELECTED);
    EXPECT_EQ(at(lit, 18, 30), (Rgb{255, 255, 255})) << "check mark, white on black";
    EXPECT_EQ(at(lit, 100, 30), (Rgb{0, 0, 0}));

    // The lambda reads checked at draw time, so changing it changes the next draw without
    // rebuilding the item.
    checked = false;
    EXPECT_EQ(at(draw(item, 0), 18, 30), BACKGROUND) << "no mark when the source says no";

    const std::vector<Rgb> greyed = draw(disabled, WIDGET_SELECTED);
    EXPECT_EQ(at(greyed, 100, 30), BACKGROUND) << "a disabled item never highlights";
    int grey_ink = 0;
    for (const Rgb &p : greyed) {
        // Counts pixels of exactly the grey used for disabled text (171, 171, 171), here coming
        // from the label "MMMM".
        grey_ink += p == Rgb{171, 171, 171};
    }
    EXPECT_GT(grey_ink, 0);
}

TEST_F(Widgets, ScrollBarArrowsAreFilledOnlyWhenTheListScrolls)
{
    Bar bar;
    // With the top row at 0 the thumb sits directly below the up arrow.
    bar.top_row = 0;
    const struct {
        int32_t rows;
        Rgb arrow_inside, arrow_edge, track;
    } cases[] = {
        {30, {0, 0, 0}, {0, 0, 0}, {171, 171, 171}},
        {5, BACKGROUND, {171, 171, 171}, BACKGROUND},
    };
    for (const auto &c : cases) {
        bar.row_count = c.rows;
        const std::vector<Rgb> pixels = draw(bar.widget, 0);
        EXPECT_EQ(at(pixels, 307, 50), c.arrow_inside) << c.rows << " rows: up arrow's stem";
        EXPECT_EQ(at(pixels, 307, 189), c.arrow_inside) << c.rows << " rows: down arrow's stem";
        EXPECT_EQ(at(pixels, 305, 52), c.arrow_edge) << c.rows << " rows: up arrow's outline";
        EXPECT_EQ(at(pixels, 305, 120), c.track) << c.rows << " rows: the track";
        // The bar's outer outline is black whether or not the list scrolls.
        EXPECT_EQ(at(pixels, 300, 120), (Rgb{0, 0, 0})) << "outline";
    }
    bar.row_count = 30;
    const std::vector<Rgb> pixels = draw(bar.widget, 0);
    // Row 55 is the thumb top computed in the first test for top row 0; the thumb's white body
    // starts below that outline.
    EXPECT_EQ(at(pixels, 305, 60), (Rgb{255, 255, 255})) << "thumb at the top";
    EXPECT_EQ(at(pixels, 305, 55), (Rgb{0, 0, 0})) << "thumb outline";
}

}  // namespace

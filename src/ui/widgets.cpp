/*
 * Implements the widget classes and the drawing primitives they use, all drawn through
 * video.renderer. Each WidgetClass constant pairs a draw function with an optional pointer
 * handler. widget_draw dispatches on the class and skips any class without draw, such as
 * HIT_AREA_WIDGET. Draw functions read a label or a model from widget.data, paint with
 * ui_fill_rect, ui_outline_rect and ui_line, and send labels through draw_text clipped to the
 * widget. The scroll bar reads the list's top row and row count through pointers, and
 * scroll_bar_pointer writes the top row back, so bar and list share one state.
 */
#include "ui/widgets.h"

#include "platform/video.h"
#include "ui/font.h"

// The shade used for disabled menu items, separators, the scroll track and inactive arrows.
static constexpr uint8_t GREY = 171;
// One scroll-bar cell is 16 pixels: the height of each arrow cell, of the thumb and of a list row
// when counting visible rows.
static constexpr int SCROLL_CELL = 16;

void ui_fill_rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const SDL_FRect rect = {(float)x, (float)y, (float)w, (float)h};
    // Opaque fills overwrite, and translucent ones blend. Resetting to no blending afterwards
    // matters because ui_outline_rect, ui_line and draw_arrow never set a blend mode themselves.
    SDL_SetRenderDrawBlendMode(video.renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(video.renderer, r, g, b, a);
    SDL_RenderFillRect(video.renderer, &rect);
    SDL_SetRenderDrawBlendMode(video.renderer, SDL_BLENDMODE_NONE);
}

void ui_outline_rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    const SDL_FRect rect = {(float)x, (float)y, (float)w, (float)h};
    SDL_SetRenderDrawColor(video.renderer, r, g, b, 255);
    SDL_RenderRect(video.renderer, &rect);
}

void ui_line(int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b)
{
    SDL_SetRenderDrawColor(video.renderer, r, g, b, 255);
    SDL_RenderLine(video.renderer, (float)x1, (float)y1, (float)x2, (float)y2);
}

void ui_shadow(int top, int left, int bottom, int right)
{
    // Both strips start 3 pixels in from the corner and are shortened by the same 3 pixels, so
    // they end at the rectangle's far edge.
    ui_fill_rect(left + 3, bottom, right - left - 3, 3, 0, 0, 0, 128);
    ui_fill_rect(right, top + 3, 3, bottom - top - 3, 0, 0, 0, 128);
}

void widget_draw(const Widget &widget, int state)
{
    if (widget.widget_class->draw) {
        widget.widget_class->draw(widget, state);
    }
}

bool widget_contains(const Widget &widget, int x, int y)
{
    return x >= widget.left && x < widget.right && y >= widget.top && y < widget.bottom;
}

/* A label is cut at its widget's sides, but never inside its own line: a
 * widget less tall than the line from the label's pen would otherwise cut
 * the descenders of g, j, p, q and y. */
static TextClip clip_of(const Widget &widget, int text_y)
{
    const int bottom = SDL_max((int)widget.bottom, text_y + GLYPH_MAX_BOTTOM);
    return {(float)widget.left, (float)widget.top, (float)(widget.right - widget.left), (float)(bottom - widget.top)};
}

static void widget_text(const Widget &widget, const char *text, int x, int y, uint8_t shade)
{
    text_colour(shade, shade, shade);
    draw_text(text, x, y, clip_of(widget, y));
}

static void focus_ring(int x, int y, int w, int h)
{
    // Three outlines at 2, 3 and 4 pixels outside the box make a ring 3 pixels thick, with a
    // one-pixel gap to the box's own border.
    for (int k = 2; k <= 4; k++) {
        ui_outline_rect(x - k, y - k, w + 2 * k, h + 2 * k, 0, 0, 0);
    }
}

static void draw_separator(const Widget &widget, int)
{
    const int mid = widget.top + (widget.bottom - widget.top) / 2;
    ui_line(widget.left, mid, widget.right - 1, mid, GREY, GREY, GREY);
}

static void draw_push_button(const Widget &widget, int state)
{
    const int w = widget.right - widget.left;
    const int h = widget.bottom - widget.top;
    // Drawn in order: white face, black border, then the optional focus ring and a cyan fill inset
    // 2 pixels for the selected state. The label goes last so it stays on top.
    ui_fill_rect(widget.left, widget.top, w, h, 255, 255, 255);
    ui_outline_rect(widget.left, widget.top, w, h, 0, 0, 0);
    if (state & WIDGET_FOCUSED) {
        focus_ring(widget.left, widget.top, w, h);
    }
    if (state & WIDGET_SELECTED) {
        ui_fill_rect(widget.left + 2, widget.top + 2, w - 4, h - 4, 0, 255, 255);
    }
    widget_text(widget, (const char *)widget.data, widget.left + 8, widget.top + 3, 0);
}

static void draw_check_box(const Widget &widget, int state)
{
    const int x = widget.left;
    const int y = widget.top + 1;
    // The 12 x 12 box sits one pixel below the widget's top; a selected box gets an X of two
    // diagonals.
    ui_fill_rect(x, y, 12, 12, 255, 255, 255);
    ui_outline_rect(x, y, 12, 12, 0, 0, 0);
    if (state & WIDGET_FOCUSED) {
        focus_ring(x, y, 12, 12);
    }
    if (state & WIDGET_SELECTED) {
        ui_line(x, y, x + 11, y + 11, 0, 0, 0);
        ui_line(x, y + 11, x + 11, y, 0, 0, 0);
    }
    widget_text(widget, (const char *)widget.data, widget.left + 17, widget.top, 0);
}

static void draw_list_row(const Widget &widget, int state)
{
    if (state & WIDGET_SELECTED) {
        ui_fill_rect(widget.left, widget.top, widget.right - widget.left, widget.bottom - widget.top, 0, 255, 255);
    }
    widget_text(widget, (const char *)widget.data, widget.left + 3, widget.top + 1, 0);
}

static void draw_menu_item(const Widget &widget, int state)
{
    const MenuItem &item = *(const MenuItem *)widget.data;
    // A disabled item never highlights and is drawn in grey. A highlighted one is white on black.
    const bool highlighted = !item.disabled && (state & WIDGET_SELECTED);
    const uint8_t ink = item.disabled ? GREY : highlighted ? 255 : 0;
    if (highlighted) {
        ui_fill_rect(widget.left, widget.top, widget.right - widget.left, widget.bottom - widget.top, 0, 0, 0);
    }
    if (item.checked && item.checked()) {
        const uint8_t mark = highlighted ? 255 : 0;
        // Each stroke of the check mark is drawn twice, one pixel apart, for thickness, and it
        // inverts with the highlight.
        for (int dy = 0; dy <= 1; dy++) {
            const int x = widget.left;
            const int y = widget.top + dy;
            ui_line(x + 3, y + 8, x + 5, y + 10, mark, mark, mark);
            ui_line(x + 5, y + 10, x + 11, y + 4, mark, mark, mark);
        }
    }
    widget_text(widget, item.label, widget.left + 15, widget.top + 1, ink);
}

static void draw_menu_title(const Widget &widget, int state)
{
    const Menu &menu = *(const Menu *)widget.data;
    // A title that is not selected is drawn as text only. A selected title is drawn inverted and
    // also draws its whole drop-down: box, shadow and items, with the highlighted one selected.
    if (!(state & WIDGET_SELECTED)) {
        widget_text(widget, menu.title, widget.left + 10, widget.top + 2, 0);
        return;
    }
    ui_fill_rect(widget.left, widget.top, widget.right - widget.left, widget.bottom - widget.top, 0, 0, 0);
    widget_text(widget, menu.title, widget.left + 10, widget.top + 2, 255);
    const int w = menu.right - menu.left;
    const int h = menu.bottom - menu.top;
    ui_fill_rect(menu.left, menu.top, w, h, 255, 255, 255);
    ui_outline_rect(menu.left, menu.top, w, h, 0, 0, 0);
    ui_shadow(menu.top, menu.left, menu.bottom, menu.right);
    for (int i = 0; i < menu.item_count; i++) {
        widget_draw(menu.items[i], i == menu.highlighted ? WIDGET_SELECTED : 0);
    }
}

/* Scroll bar. */

static int visible_rows(const Widget &widget)
{
    // A 160-pixel bar shows 10 rows.
    return (widget.bottom - widget.top) / SCROLL_CELL;
}

int scroll_bar_thumb_top(const Widget &widget)
{
    const ScrollBar &bar = *(const ScrollBar *)widget.data;
    const int height = widget.bottom - widget.top;
    // hidden is the number of rows the bar cannot show. draw_scroll_bar calls this only when the
    // list scrolls, which keeps hidden above zero.
    const int hidden = *bar.row_count - visible_rows(widget);
    const float fraction = (float)*bar.top_row / (float)hidden;
    // The thumb travels from top + 15 over height - 46 pixels. With height 160, 30 rows (hidden
    // 20) and top_row 10, the fraction is 0.5 and the thumb sits at top + 15 + 57.
    return widget.top + 15 + (int)((float)(height - 46) * fraction);
}

/* The arrow's outline, x from the bar's left and y from the cell's edge
 * (downwards for the up arrow, upwards for the down arrow). */
static constexpr int ARROW[8][2] = {{8, 3}, {13, 8}, {10, 8}, {10, 12}, {5, 12}, {5, 8}, {2, 8}, {7, 3}};

static void draw_arrow(int left, int edge, int direction, bool active)
{
    SDL_FPoint points[8];
    for (int i = 0; i < 8; i++) {
        // A direction of +1 measures down from the top edge and -1 up from the bottom edge, so one
        // outline serves both arrows.
        points[i] = {(float)(left + ARROW[i][0]), (float)(edge + direction * ARROW[i][1])};
    }
    if (active) {
        /* The head, then the stem as two triangles. */
        static constexpr int TRIANGLES[9] = {0, 1, 6, 2, 3, 4, 2, 4, 5};
        SDL_Vertex vertices[9];
        for (int i = 0; i < 9; i++) {
            // Vertices are opaque black, and the texture coordinates go unused because no texture
            // is bound.
            vertices[i] = {points[TRIANGLES[i]], {0, 0, 0, 1}, {0, 0}};
        }
        SDL_RenderGeometry(video.renderer, nullptr, vertices, 9, nullptr, 0);
    }
    const uint8_t shade = active ? 0 : GREY;
    SDL_SetRenderDrawColor(video.renderer, shade, shade, shade, 255);
    // The last point lies one pixel from the first, so the seven segments close the outline.
    SDL_RenderLines(video.renderer, points, 8);
}

static void draw_scroll_bar(const Widget &widget, int)
{
    const ScrollBar &bar = *(const ScrollBar *)widget.data;
    const int left = widget.left, top = widget.top, right = widget.right, bottom = widget.bottom;
    // Arrows and thumb are shown active only when the list has more rows than fit.
    const bool scrolls = visible_rows(widget) < *bar.row_count;
    if (scrolls) {
        ui_fill_rect(left, top + SCROLL_CELL, right - left, bottom - top - 2 * SCROLL_CELL, GREY, GREY, GREY);
    }
    ui_outline_rect(left, top, right - left, bottom - top, 0, 0, 0);
    // These lines close off the top and bottom arrow cells from the track.
    ui_line(left + 1, top + 15, right - 2, top + 15, 0, 0, 0);
    ui_line(left + 1, bottom - 16, right - 2, bottom - 16, 0, 0, 0);
    draw_arrow(left, top, 1, scrolls);
    draw_arrow(left, bottom - 1, -1, scrolls);
    if (scrolls) {
        const int y = scroll_bar_thumb_top(widget);
        ui_fill_rect(left, y, right - left, SCROLL_CELL, 255, 255, 255);
        ui_outline_rect(left, y, right - left, SCROLL_CELL, 0, 0, 0);
    }
}

static void scroll_bar_pointer(const Widget &widget, int, int y)
{
    const ScrollBar &bar = *(const ScrollBar *)widget.data;
    const int hidden = *bar.row_count - visible_rows(widget);
    int32_t &top_row = *bar.top_row;
    if (hidden <= 0) {
        return;
    }
    // A click in the top cell scrolls up one row and one in the bottom cell scrolls down one. A
    // click on the track jumps to the inverse of the thumb position: at height 160, a y of top +
    // 72 gives 57 / 114 = 0.5, so top_row is 10 of 20.
    if (y < widget.top + SCROLL_CELL) {
        top_row = SDL_max(top_row - 1, 0);
    } else if (y >= widget.bottom - SCROLL_CELL) {
        if (top_row < hidden) {
            top_row++;
        }
    } else {
        const float height = (float)(widget.bottom - widget.top);
        const float along = (float)(y - widget.top - 15) / (height - 46.0f);
        // Near the bottom of the track, along can pass 1, so the result is capped at hidden.
        top_row = SDL_min(hidden, (int32_t)SDL_roundf((float)hidden * along));
    }
}

const WidgetClass SEPARATOR_WIDGET = {draw_separator, nullptr};
const WidgetClass SCROLL_BAR_WIDGET = {draw_scroll_bar, scroll_bar_pointer};
const WidgetClass PUSH_BUTTON_WIDGET = {draw_push_button, nullptr};
const WidgetClass MENU_TITLE_WIDGET = {draw_menu_title, nullptr};
const WidgetClass MENU_ITEM_WIDGET = {draw_menu_item, nullptr};
const WidgetClass CHECK_BOX_WIDGET = {draw_check_box, nullptr};
const WidgetClass LIST_ROW_WIDGET = {draw_list_row, nullptr};
// Neither draws nor handles the pointer; it only supplies a rectangle for hit tests.
const WidgetClass HIT_AREA_WIDGET = {nullptr, nullptr};

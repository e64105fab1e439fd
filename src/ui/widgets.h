/* The widgets menus and dialogs are built from, the built-in font's text
 * drawing and the few vector primitives both use. Everything draws on the
 * window's target_texture in frame pixels, between compose_frame_begin and
 * compose_frame_end (platform/video.h), on top of the converted
 * FrameBuffer. */
#pragma once

#include <cstdint>

struct Widget;

/* A widget's behaviour: both operations are optional. `state` bit 0 means
 * selected / highlighted / checked, bit 1 keyboard focus. `pointer` runs
 * when the pointer is over the widget or clicks it, before the caller's
 * own handling. */
struct WidgetClass {
    void (*draw)(const Widget &widget, int state);
    void (*pointer)(const Widget &widget, int x, int y);
};

enum WidgetStateBits { WIDGET_SELECTED = 1, WIDGET_FOCUSED = 2 };

/* Bottom and right are exclusive. `data` is class-specific: a label (const
 * char *), a Menu, a MenuItem or a ScrollBar. */
struct Widget {
    const WidgetClass *widget_class;
    int16_t top, left, bottom, right;
    const void *data;
};

struct MenuItem {
    const char *label;
    bool (*checked)();   /* optional: draws a check mark when true */
    uint8_t disabled;
};

struct Menu {
    const char *title;
    const Widget *items;
    uint16_t item_count;
    int16_t top, left, bottom, right;  /* the drop-down */
    int32_t highlighted;               /* -1 none */
};

/* The scroll bar's state lives with its list. */
struct ScrollBar {
    int32_t *top_row;
    const int32_t *row_count;
};

extern const WidgetClass SEPARATOR_WIDGET;
extern const WidgetClass SCROLL_BAR_WIDGET;
extern const WidgetClass PUSH_BUTTON_WIDGET;
extern const WidgetClass MENU_TITLE_WIDGET;
extern const WidgetClass MENU_ITEM_WIDGET;
extern const WidgetClass CHECK_BOX_WIDGET;
extern const WidgetClass LIST_ROW_WIDGET;
/* A hit area with no drawing (the difficulty choices). */
extern const WidgetClass HIT_AREA_WIDGET;

void widget_draw(const Widget &widget, int state);
/* The scroll bar's thumb top for its current position; meaningful only
 * when the list has more rows than the bar shows. */
int scroll_bar_thumb_top(const Widget &scroll_bar);
bool widget_contains(const Widget &widget, int x, int y);

/* Primitives, in frame pixels, opaque unless an alpha is given. */
void ui_fill_rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
void ui_outline_rect(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b);
void ui_line(int x1, int y1, int x2, int y2, uint8_t r, uint8_t g, uint8_t b);
/* The drop-down shadow: black at alpha 128, a 3-pixel strip below the
 * rectangle from left + 3 to right and one right of it from top + 3. */
void ui_shadow(int top, int left, int bottom, int right);

/* Text in the built-in font. The colour modulates the white glyphs. */
struct TextClip {
    float x, y, w, h;
};
constexpr TextClip TEXT_UNCLIPPED = {-1e9f, -1e9f, 2e9f, 2e9f};
/* The pen and clip rectangle the last draw_text left behind. */
struct TextState {
    int16_t pen_x, pen_y;
    TextClip clip;
    uint8_t r, g, b;
};
extern TextState text_state;
void text_colour(uint8_t r, uint8_t g, uint8_t b);
/* UTF-8 text from (x, y); a line feed starts a new line 14 lower. */
void draw_text(const char *text, int x, int y, const TextClip &clip);
/* One glyph at the pen, which then advances. */
void draw_glyph(uint32_t code_point);

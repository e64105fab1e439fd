/* Our own blocky 5 x 7 lettering for the words drawn into pictures (the
 * game's name, the intermission's labels, the difficulty choices). Each
 * font pixel becomes a `size` x `size` square. */
#pragma once

#include "dataset/art/canvas.h"

#include <string>

/* Width in pixels of `text` at `size` (letters 5 wide plus 1 of space). */
int text_width(const std::string &text, int size);
/* Draws upper-case letters, digits and . , : ! ? - ' % / with their top
 * left at (x, y). With a shadow colour, each letter first gets a shadow
 * one font pixel down and right. */
void draw_text(Canvas &c, int x, int y, int size, const std::string &text, const Paint &paint, int shadow = -1);
/* The same, centred on x. */
void draw_text_centred(Canvas &c, int x, int y, int size, const std::string &text, const Paint &paint,
                       int shadow = -1);

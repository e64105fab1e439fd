/* The overview's legend, right of the map: what the level holds and what
 * every mark means, counted from the loaded level. */
#pragma once

#include "overview/canvas.h"

#include <string>

void draw_overview_legend(RgbCanvas &canvas, const std::string &title, int level);

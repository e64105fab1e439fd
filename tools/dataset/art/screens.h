/* The full-screen and plaque pictures: the intro title (129), the title
 * screen (133), the intermission background (139) and its faces (141),
 * the loading and pause plaques (148, 199), the hidden picture (149), the
 * two picker backgrounds ('PICT' 128 and 129) and a scenario's preview
 * ('PICT' 1). */
#pragma once

#include "dataset/art/canvas.h"

#include <string>

Canvas intro_title_picture();      /* 512 x 384, shown with palettes 130 then 131 */
Canvas title_screen_picture();     /* 512 x 384 */
/* The desktop icon: the title's keep against its dusk in a disc, `size`
 * pixels across, transparent outside the disc. Its hills are drawn for
 * sizes near 512; smaller icons are averaged down from such a drawing. */
Canvas icon_picture(int size);
Canvas intermission_picture();     /* 512 x 384 */
Canvas intermission_face(int n);   /* 0, 1 alternate; 2 the perfect floor */
Canvas loading_plaque();           /* 224 x 56 */
Canvas pause_plaque();             /* 224 x 56 */
Canvas hidden_picture();           /* 320 x 200, shown with the sepia palette */
Canvas difficulty_picture();       /* 369 x 331, four choices in the hit rectangles */
Canvas scenario_list_picture();    /* 369 x 331 */
Canvas scenario_preview(const std::string &title, uint32_t variant);  /* 96 x 64 */
/* The automap's own miniatures (16 x 16, 'KDAT' 138): 0..3 the player's
 * arrow facing north, east, south, west; 4 the pushwall mark. */
Canvas automap_miniature(int n);

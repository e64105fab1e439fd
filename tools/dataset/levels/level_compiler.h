/* Compiles one text map into the game's level map resource: tile bytes
 * with area codes, the area table, the map objects and the partition tree,
 * plus the values of its level-table entry.
 *
 * Area codes are the regions of floor that doors and pushwalls separate,
 * numbered in reading order; door tiles take the code of their west (or
 * south) side, pushwall tiles that of the tiles they slide into. The area
 * table gives regions joined only by a pushwall the same area number, so
 * the secret behind a pushwall belongs to the area it opens onto. */
#pragma once

#include "dataset/levels/map_text.h"
#include "writer/byte_writer.h"

#include <string>

struct CompiledLevel {
    std::string file;   /* as shown in messages */
    std::string stem;   /* file name without folder and ".txt" */
    std::string name;
    Bytes map;          /* the 'KDAT' level map resource */
    int floor_digits[2] = {VALUE_UNSET, VALUE_UNSET};
    int par_seconds = PAR_DEFAULT_SECONDS;
    int music = VALUE_UNSET;
    LevelReference next;
    LevelReference secret;
    bool has_secret_exit = false;
};

bool compile_level(const MapText &text, CompiledLevel &level, Diagnostics &diagnostics);
/* Reads and compiles; `file` is used in messages and for the stem. */
bool compile_level_text(const std::string &file, const std::string &text, CompiledLevel &level,
                        Diagnostics &diagnostics);

/* The free data set's pictures, palettes, wall textures, sprite shapes,
 * sounds, instruments and songs, as ready resources, plus the tables the
 * level side needs to refer to them (wall-texture list, sound ids, song
 * ids).
 *
 * Everything is made by code and deterministic: the same build gives the
 * same bytes. The art and audio generators live under dataset/art/ and
 * dataset/audio/; this header is the one place the level compiler and the
 * data set tool depend on, so the art can change without touching them.
 *
 * 'KDAT' ids this side uses (the level side must keep its level maps
 * clear of them):
 *   129..134, 136, 138..145, 148..150, 199   pictures, palettes, tables
 *   MEDIA_WALL_ID_FIRST..MEDIA_WALL_ID_LAST  packed wall textures
 *   428..601                                 sprite shapes 1..174
 * The level side owns 135, 137, 146, 147 and its maps. */
#pragma once

#include "state/level_view.h"
#include "writer/fork_writer.h"

#include <cstdint>
#include <string>
#include <vector>

/* ---- Wall textures ----------------------------------------------------- */

constexpr uint16_t MEDIA_WALL_ID_FIRST = 700;
constexpr uint16_t MEDIA_WALL_ID_LAST = 799;

/* Texture numbers with a fixed role. */
constexpr int MEDIA_TEXTURE_DOOR = 59;          /* door kinds 0, 1 (no key) */
constexpr int MEDIA_TEXTURE_DOOR_GOLD = 60;     /* kinds 2, 3: key bit 0 */
constexpr int MEDIA_TEXTURE_DOOR_SILVER = 61;   /* kinds 4, 5: key bit 1 */
constexpr int MEDIA_TEXTURE_DOOR_IRON = 62;     /* kinds 6, 7 (no key) */
constexpr int MEDIA_TEXTURE_DOOR_FRAME = 63;

/* Wall pairs: a wall tile byte 0x81 + pair shows texture 2 * pair on the
 * faces of one axis and the darker 2 * pair + 1 on the other. */
enum MediaWallPair : uint8_t {
    WALL_GREY_STONE,        /* 0  plain grey ashlar */
    WALL_GREY_STONE_BANNER, /* 1  grey stone with a red banner */
    WALL_GREY_STONE_TORCH,  /* 2  grey stone with a torch sconce */
    WALL_RED_BRICK,         /* 3  */
    WALL_RED_BRICK_SHIELD,  /* 4  brick with a crest (never mirrored) */
    WALL_WOOD,              /* 5  oak planks */
    WALL_WOOD_PORTRAIT,     /* 6  panelling with a portrait (never mirrored) */
    WALL_STEEL,             /* 7  riveted steel plates */
    WALL_STEEL_VENT,        /* 8  steel with a grille */
    WALL_MOSSY_STONE,       /* 9  */
    WALL_CAVE_ROCK,         /* 10 rough rock */
    WALL_PURPLE_STONE,      /* 11 */
    WALL_CELL_BARS,         /* 12 prison bars */
    WALL_SKULL_NICHE,       /* 13 stone with a skull niche */
    WALL_EXIT_SWITCH,       /* 14 lever panel: put exit switches here */
    WALL_MARBLE,            /* 15 */
    WALL_STAINED_GLASS,     /* 16 */
    WALL_SANDSTONE,         /* 17 */
    WALL_BOOKSHELF,         /* 18 */
    WALL_WHITE_TILE,        /* 19 */
    WALL_HAZARD_STEEL,      /* 20 steel with warning stripes */
    WALL_HEDGE,             /* 21 */
    WALL_TAPESTRY,          /* 22 (never mirrored) */
    WALL_MAP_PANEL,         /* 23 stone with a chart (never mirrored) */
    WALL_ELEVATOR,          /* 24 ribbed metal */
    WALL_SECRET_SWITCH,     /* 25 a second lever panel, for secret exits */
    WALL_BLUE_STONE,        /* 26 grey stone recoloured by the remap table */
    WALL_BLUE_BRICK,        /* 27 red brick recoloured by the remap table */
    WALL_GREEN_STEEL,       /* 28 steel recoloured by the remap table */
};
constexpr uint8_t media_wall_tile(MediaWallPair pair) { return (uint8_t)(0x81 + pair); }

/* The wall-texture list ('KDAT' 137) as host-order words: entry 0 is 0,
 * entry t + 1 belongs to texture t (bits 0..13 its 'KDAT' id, bit 14
 * never mirrored, bit 15 recoloured through 'KDAT' 136). 65 entries. */
std::vector<uint16_t> media_wall_texture_list();

/* ---- Sprite shapes ----------------------------------------------------- */

constexpr int MEDIA_SHAPE_COUNT = 174;      /* shapes 1..174 */

/* ---- Sounds and songs -------------------------------------------------- */

/* Every sound id the game requests, ascending, without the 0xFFFF end
 * mark that list 135 needs after them. */
std::vector<uint16_t> media_sound_ids();

/* 'Midi' ids. */
uint16_t media_title_song();
uint16_t media_intermission_song();
/* The level songs, one for each kind of level mood; level n of a scenario
 * conventionally plays media_level_songs()[n % size]. */
std::vector<uint16_t> media_level_songs();
/* A whole song list ('KDAT' 147) in host order for `level_count` levels:
 * title, intermission, then one song per level. */
std::vector<uint16_t> media_song_list(size_t level_count);

/* ---- Resources --------------------------------------------------------- */

/* Everything the main resource file holds from this side: palettes 130,
 * 131, 132, 134, 140, 145, 150; pictures 129, 133, 139, 148, 149, 199;
 * picture set 141; status picture sets 142, 143, 144; remap table 136;
 * miniatures 138; 'PICT' 128 and 129; every sound ('snd ' and 'csnd');
 * the 'INST' instruments and their samples; the 'Midi' songs. */
std::vector<ForkResource> media_main_resources();

/* What a scenario file holds from this side: the packed wall textures at
 * the ids of media_wall_texture_list(), the 174 sprite shapes and a 'PICT'
 * 1 preview (96 x 64) showing `title`. `variant` picks the preview's
 * scene, so two scenarios look different in the picker. */
struct MediaScenario {
    std::string title;
    uint32_t variant = 0;
};
std::vector<ForkResource> media_scenario_resources(const MediaScenario &scenario);

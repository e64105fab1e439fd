/* The game data's fixed facts that the program and our own data tools
 * share: the 'KDAT' ids the program loads by number, the screen modes with
 * their status picture sets, and the layout of such a set. Level-dependent
 * ids (maps, wall textures, shapes) come from the scenario's tables. */
#pragma once

#include <cstdint>

/* 'KDAT' ids. */
constexpr uint16_t TITLE_PICTURE_ID = 129;          /* RawPicture, title screen */
constexpr uint16_t INTRO_FIRST_PALETTE_ID = 130;    /* the intro fades to it, */
constexpr uint16_t INTRO_SECOND_PALETTE_ID = 131;   /* then to this one */
constexpr uint16_t GAME_PALETTE_ID = 132;           /* at every screen-mode change */
constexpr uint16_t STARTUP_PICTURE_ID = 133;        /* RawPicture, start-up screen */
constexpr uint16_t STARTUP_PALETTE_ID = 134;
constexpr uint16_t SOUND_LIST_ID = 135;
constexpr uint16_t REMAP_TABLE_ID = 136;
constexpr uint16_t WALL_TEXTURE_LIST_ID = 137;
constexpr uint16_t MINIATURES_ID = 138;
constexpr uint16_t INTERMISSION_PICTURE_ID = 139;   /* RawPicture */
constexpr uint16_t INTERMISSION_PALETTE_ID = 140;
constexpr uint16_t PICTURE_SET_ID = 141;            /* three RawPictures, intermission */
constexpr uint16_t PLAY_PALETTE_ID = 145;           /* faded to after a level's first frame */
constexpr uint16_t LEVEL_TABLE_ID = 146;
constexpr uint16_t SONG_LIST_ID = 147;
constexpr uint16_t LOADING_PLAQUE_ID = 148;         /* RawPicture */
constexpr uint16_t HIDDEN_PICTURE_ID = 149;         /* RawPicture, the intro's hidden picture */
constexpr uint16_t HIDDEN_PALETTE_ID = 150;
constexpr uint16_t PAUSE_PLAQUE_ID = 199;           /* RawPicture */
/* Sprite shape s (SHAPE_FIRST..SHAPE_LAST) is 'KDAT' SHAPE_BASE_ID + s. */
constexpr uint16_t SHAPE_BASE_ID = 427;
constexpr int SHAPE_FIRST = 1;
constexpr int SHAPE_LAST = 174;

/* The frame sizes, with the StatusPictureSet each one draws with. */
constexpr int SCREEN_MODE_COUNT = 4;
struct ScreenMode {
    uint16_t width, height, view_height;
    uint16_t picture_set_id;  /* 'KDAT' StatusPictureSet */
    uint16_t picture_count;
};
constexpr ScreenMode SCREEN_MODES[SCREEN_MODE_COUNT] = {
    {320, 200, 160, 142, 47},
    {512, 384, 320, 143, 57},
    {640, 400, 320, 144, 47},
    {640, 480, 400, 144, 47},
};

/* A StatusPictureSet: pictures 12..35 are the weapon in hand, with x and y
 * offsets before the picture and a mask after its pixels. */
constexpr int MAX_SCREEN_PICTURES = 57;
constexpr int STATUS_WEAPON_FIRST = 12;
constexpr int STATUS_WEAPON_LAST = 35;

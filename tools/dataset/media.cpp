/*
 * Builds the data set's resources and the id lists that the level side uses to refer to them.
 * Every picture, palette, texture, shape, sound and song is made by a generator call and wrapped
 * as a ForkResource; most are 'KDAT', and the rest are 'PICT', 'snd ', 'csnd', 'INST' and 'Midi'.
 * The wall-texture list and wall_resources both ask remap_source which pairs are recoloured. If
 * they disagreed, the list would point at textures that were never written. The main-file and
 * scenario-file sets are built independently, and the scenario set takes its preview title and
 * scene from the caller.
 */
#include "dataset/media.h"

#include "base/catalogue.h"

#include "dataset/art/palette.h"
#include "dataset/art/screens.h"
#include "dataset/art/sprites.h"
#include "dataset/art/status.h"
#include "dataset/art/walls.h"
#include "dataset/audio/effects.h"
#include "dataset/audio/instruments.h"
#include "dataset/audio/songs.h"
#include "dataset/audio/sound_image.h"
#include "writer/encoders.h"

static const uint32_t KDAT = fourcc("KDAT");
// These flags are OR'd above a texture's 'KDAT' id in list entries. This works because wall ids
// 700..799 stay below 0x4000.
static const uint16_t WALL_NEVER_MIRRORED = 0x4000;
static const uint16_t WALL_REMAPPED = 0x8000;

/* ---- Wall textures ----------------------------------------------------- */

/* Pairs drawn wrong when mirrored (text, crests, pictures, levers). */
static bool pair_never_mirrored(int pair)
{
    switch (pair) {
    case WALL_RED_BRICK_SHIELD:
    case WALL_WOOD_PORTRAIT:
    case WALL_EXIT_SWITCH:
    case WALL_TAPESTRY:
    case WALL_MAP_PANEL:
    case WALL_SECRET_SWITCH: return true;
    default: return false;
    }
}

/* The remapped pairs reuse another pair's textures through table 136. */
static int remap_source(int pair)
{
    // The -1 result means the pair has textures of its own. It decides both the list entry and
    // whether wall_resources writes anything for the pair.
    switch (pair) {
    case WALL_BLUE_STONE: return WALL_GREY_STONE;
    case WALL_BLUE_BRICK: return WALL_RED_BRICK;
    case WALL_GREEN_STEEL: return WALL_STEEL;
    default: return -1;
    }
}

// Texture t is stored at 'KDAT' 700 + t, so texture 63 becomes 763.
static uint16_t texture_id(int texture) { return (uint16_t)(MEDIA_WALL_ID_FIRST + texture); }

std::vector<uint16_t> media_wall_texture_list()
{
    // Entry 0 stays 0, and texture t lives at index t + 1. For example, pair 27 side 1 has source
    // pair 3, giving texture 7, id 707, and the entry 707 | 0x8000 = 0x82C3. Pair 4 side 0 gives
    // 708 | 0x4000.
    std::vector<uint16_t> list(1 + WALL_TEXTURE_COUNT, 0);
    for (int pair = 0; pair < WALL_PAIR_COUNT; pair++) {
        const int source = remap_source(pair);
        for (int side = 0; side < 2; side++) {
            uint16_t entry = source >= 0 ? (uint16_t)(texture_id(2 * source + side) | WALL_REMAPPED)
                                         : texture_id(2 * pair + side);
            if (pair_never_mirrored(pair)) {
                entry |= WALL_NEVER_MIRRORED;
            }
            list[1 + 2 * pair + side] = entry;
        }
    }
    /* Texture 58 is never loaded by the game; it repeats texture 0. */
    list[1 + 58] = texture_id(0);
    // Textures 59..63 all point at their own ids. The door faces get the never-mirrored flag and
    // the frame does not.
    for (int t = MEDIA_TEXTURE_DOOR; t <= MEDIA_TEXTURE_DOOR_FRAME; t++) {
        list[1 + t] = (uint16_t)(texture_id(t) | (t == MEDIA_TEXTURE_DOOR_FRAME ? 0 : WALL_NEVER_MIRRORED));
    }
    return list;
}

static std::vector<ForkResource> wall_resources()
{
    std::vector<ForkResource> out;
    for (int pair = 0; pair < WALL_PAIR_COUNT; pair++) {
        // A remapped pair writes no textures, because its list entries point at its source pair's
        // ids.
        if (remap_source(pair) >= 0) {
            continue;
        }
        const Canvas light = wall_pair_face(pair);
        out.push_back({KDAT, texture_id(2 * pair), encode_wall_texture(texture_columns(light))});
        // The dark side is derived from the light canvas, so both faces of a pair show the same
        // design.
        out.push_back({KDAT, texture_id(2 * pair + 1), encode_wall_texture(texture_columns(wall_dark_face(light)))});
    }
    // The loop stops before the frame, which has its own generator just below.
    for (int t = MEDIA_TEXTURE_DOOR; t < MEDIA_TEXTURE_DOOR_FRAME; t++) {
        out.push_back({KDAT, texture_id(t), encode_wall_texture(texture_columns(door_face(t)))});
    }
    out.push_back({KDAT, texture_id(MEDIA_TEXTURE_DOOR_FRAME), encode_wall_texture(texture_columns(door_frame()))});
    return out;
}

/* ---- Sounds and songs -------------------------------------------------- */

std::vector<uint16_t> media_sound_ids() { return effect_ids(); }

uint16_t media_title_song() { return SONG_TITLE_ID; }
uint16_t media_intermission_song() { return SONG_INTERMISSION_ID; }

std::vector<uint16_t> media_level_songs()
{
    std::vector<uint16_t> ids;
    for (int i = 0; i < SONG_LEVEL_COUNT; i++) {
        ids.push_back((uint16_t)(SONG_LEVEL_FIRST_ID + i));
    }
    return ids;
}

// Level songs are assigned by cycling through media_level_songs(). With three level songs, for
// example, level 4 would get entry 4 % 3 = 1.
std::vector<uint16_t> media_song_list(size_t level_count)
{
    std::vector<uint16_t> list = {media_title_song(), media_intermission_song()};
    const std::vector<uint16_t> levels = media_level_songs();
    for (size_t n = 0; n < level_count; n++) {
        list.push_back(levels[n % levels.size()]);
    }
    return list;
}

/* Every other effect is stored compressed, so both forms are in use. */
static ForkResource sound_resource(uint16_t id, const Bytes &image, bool compressed)
{
    // A compressed sound goes through encode_sound and is typed 'csnd'. Otherwise the raw image is
    // typed 'snd '.
    if (compressed) {
        return {fourcc("csnd"), id, encode_sound(image)};
    }
    return {fourcc("snd "), id, image};
}

/* ---- Main file and scenario -------------------------------------------- */

static std::vector<Rgb16> pict_colors()
{
    std::vector<Rgb16> colors;
    for (const Rgb8 &c : game_palette()) {
        colors.push_back(rgb16_from_8(c));
    }
    return colors;
}

// The canvas becomes an image, then a raw picture, then the packed game-data form.
static Bytes packed_picture(const Canvas &c) { return encode_packed_game_data(encode_raw_picture(to_image(c))); }

std::vector<ForkResource> media_main_resources()
{
    std::vector<ForkResource> out;
    // These bytes are encoded once and stored under several palette ids.
    const Bytes palette = encode_palette(game_palette());
    out.push_back({KDAT, TITLE_PICTURE_ID, packed_picture(intro_title_picture())});
    out.push_back({KDAT, INTRO_FIRST_PALETTE_ID, encode_palette(title_palette_unlit())});
    out.push_back({KDAT, INTRO_SECOND_PALETTE_ID, palette});
    // The play palette id receives a version dimmed by dimmed_palette(40), not the full game
    // palette.
    out.push_back({KDAT, GAME_PALETTE_ID, encode_palette(dimmed_palette(40))});
    out.push_back({KDAT, STARTUP_PICTURE_ID, packed_picture(title_screen_picture())});
    out.push_back({KDAT, STARTUP_PALETTE_ID, palette});
    out.push_back({KDAT, REMAP_TABLE_ID, wall_remap_table()});

    Bytes miniatures;
    // The pixels of the five miniatures are concatenated in order 0..4 into one resource with no
    // separators.
    for (int m = 0; m < 5; m++) {
        put_bytes(miniatures, automap_miniature(m).pixels);
    }
    out.push_back({KDAT, MINIATURES_ID, miniatures});

    out.push_back({KDAT, INTERMISSION_PICTURE_ID, packed_picture(intermission_picture())});
    out.push_back({KDAT, INTERMISSION_PALETTE_ID, palette});
    out.push_back({KDAT, PICTURE_SET_ID, encode_packed_game_data(build_picture_set(
                                  to_image(intermission_face(0)), to_image(intermission_face(1)), to_image(intermission_face(2))))});
    // Each screen mode's status pictures go under the picture-set id that SCREEN_MODES names for
    // that mode.
    out.push_back({KDAT, SCREEN_MODES[0].picture_set_id, encode_packed_game_data(build_status_picture_set(status_pictures(STATUS_SMALL)))});
    out.push_back({KDAT, SCREEN_MODES[1].picture_set_id, encode_packed_game_data(build_status_picture_set(status_pictures(STATUS_MEDIUM)))});
    out.push_back({KDAT, SCREEN_MODES[2].picture_set_id, encode_packed_game_data(build_status_picture_set(status_pictures(STATUS_LARGE)))});
    out.push_back({KDAT, PLAY_PALETTE_ID, palette});
    out.push_back({KDAT, LOADING_PLAQUE_ID, packed_picture(loading_plaque())});
    out.push_back({KDAT, HIDDEN_PICTURE_ID, packed_picture(hidden_picture())});
    out.push_back({KDAT, HIDDEN_PALETTE_ID, encode_palette(sepia_palette())});
    out.push_back({KDAT, PAUSE_PLAQUE_ID, packed_picture(pause_plaque())});

    // The 'PICT' resources use the game palette widened to 16-bit colour components.
    const std::vector<Rgb16> colors = pict_colors();
    out.push_back({fourcc("PICT"), 128, encode_pict(to_image(difficulty_picture()), colors)});
    out.push_back({fourcc("PICT"), 129, encode_pict(to_image(scenario_list_picture()), colors)});

    for (uint16_t id : effect_ids()) {
        const Bytes image = sound_image(pcm_to_u8(effect_wave(id)), SOUND_RATE);
        // Odd effect ids are stored compressed and even ids are stored raw.
        out.push_back(sound_resource(id, image, id % 2 == 1));
    }
    for (const Instrument &inst : instruments()) {
        // A sample is written only when the instrument has one, and it is compressed when the
        // instrument id is even. The 'INST' record is written in either case.
        if (!inst.sample_image.empty()) {
            out.push_back(sound_resource(inst.sample_id, inst.sample_image, inst.inst_id % 2 == 0));
        }
        out.push_back({fourcc("INST"), inst.inst_id, inst.inst});
    }
    for (const SongResource &song : songs()) {
        out.push_back({fourcc("Midi"), song.id, write_midi(song.song)});
    }
    return out;
}

std::vector<ForkResource> media_scenario_resources(const MediaScenario &scenario)
{
    std::vector<ForkResource> out = wall_resources();
    // Shape s goes to SHAPE_BASE_ID + s, starting from 1, so no shape sits at the base id itself.
    for (int s = 1; s <= MEDIA_SHAPE_COUNT; s++) {
        out.push_back({KDAT, (uint16_t)(SHAPE_BASE_ID + s), encode_sprite_shape(encode_shape(sprite_shape(s)))});
    }
    // The preview is drawn from the caller's title and variant, so two scenarios with different
    // variants get different scenes.
    out.push_back({fourcc("PICT"), 1, encode_pict(to_image(scenario_preview(scenario.title, scenario.variant)), pict_colors())});
    return out;
}

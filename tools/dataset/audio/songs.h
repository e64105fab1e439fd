/* The songs: a title song, an intermission song and level songs, each a
 * format-1 MIDI file with a conductor track (tempo changes), a melody with
 * pitch bends, a bass line, harmony and drums, and the controllers that
 * shape them (volume, pan, expression). Composed from a short plan per
 * song by a seeded generator, so they are original and deterministic. */
#pragma once

#include "dataset/audio/midi_file.h"

#include <cstdint>
#include <vector>

constexpr uint16_t SONG_TITLE_ID = 100;
constexpr uint16_t SONG_INTERMISSION_ID = 101;
constexpr uint16_t SONG_LEVEL_FIRST_ID = 102;
constexpr int SONG_LEVEL_COUNT = 4;

struct SongResource {
    uint16_t id;
    MidiSong song;
};

std::vector<SongResource> songs();

/* Seed corpora for the audio fuzz targets, made from the data set's own
 * songs, instruments and sounds plus a few damaged ones. */
#pragma once

#include <string>

/* fuzz_midi: whole Standard MIDI Files. */
void write_midi_seeds(const std::string &folder);
/* fuzz_sound: a selector byte (bit 0: 'csnd'), a length byte n, n bytes
 * of 'INST' resource, then the sound resource it names. */
void write_sound_seeds(const std::string &folder);

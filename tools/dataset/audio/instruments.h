/* The music's instruments: 'INST' resources (22 bytes) over sampled
 * sounds, some looped (sustained tones) and some one-shot (plucks and
 * drums), the drums at a fixed pitch. An 'INST' id is the MIDI program
 * that selects it.
 *
 * The synthesizer gives every note eight voices' worth of a 4 s release,
 * so a part whose notes overlap would fill the voices with tails and force
 * steals. Every part therefore plays an exclusive instrument, which cuts
 * its last note when the next starts and so takes one voice: the melody,
 * the bass, each drum, and each of the harmony's two tones (two twins of
 * one sound, since exclusivity is per instrument). */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>
#include <vector>

enum Program : uint8_t {
    PROGRAM_LEAD = 1,     /* a soft square lead, looped */
    PROGRAM_BASS = 2,     /* a picked bass, one-shot, exclusive */
    PROGRAM_STRINGS = 3,  /* a slow pad of shimmering saw harmonics, looped */
    PROGRAM_PLUCK = 4,    /* a plucked string, one-shot */
    PROGRAM_BRASS = 5,    /* a bright horn, looped */
    PROGRAM_BELL = 6,     /* a struck bell, one-shot */
    /* Exclusive twins over the same samples: the melody's, */
    PROGRAM_LEAD_SOLO = 7,
    PROGRAM_BRASS_SOLO = 8,
    PROGRAM_PLUCK_SOLO = 9,
    PROGRAM_BELL_SOLO = 10,
    /* and the harmony's lower and upper tone. */
    PROGRAM_STRINGS_LOW = 11,
    PROGRAM_STRINGS_HIGH = 12,
    PROGRAM_LEAD_LOW = 13,
    PROGRAM_LEAD_HIGH = 14,
    PROGRAM_BRASS_LOW = 15,
    PROGRAM_BRASS_HIGH = 16,
    PROGRAM_KICK = 35,    /* drums: one-shot, fixed pitch, exclusive */
    PROGRAM_SNARE = 38,
    PROGRAM_HIHAT = 42,
    PROGRAM_TOM = 45,     /* pitched by the key */
    PROGRAM_CRASH = 49,
};

struct Instrument {
    uint16_t inst_id;
    uint16_t sample_id;       /* its sound, 'snd ' or 'csnd' */
    Bytes inst;               /* the 22-byte 'INST' resource */
    Bytes sample_image;       /* the 'snd ' image of its sample; empty for a
                                 twin, whose sample another instrument holds */
};

constexpr uint16_t INSTRUMENT_SAMPLE_BASE = 300;  /* sample ids: 300 + program of the sound */
constexpr uint32_t INST_LENGTH = 22;

std::vector<Instrument> instruments();
/* The 'INST' bytes: sample id, key centre (0 = the sample's base note),
 * flags byte 5 (0x08 own rate, 0x20 never loop) and byte 6 (0x04
 * exclusive, 0x40 fixed pitch). */
Bytes inst_resource(uint16_t sample_id, uint8_t key_centre, uint8_t flags5, uint8_t flags6);

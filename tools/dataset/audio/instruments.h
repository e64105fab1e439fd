/* The music's instruments: 'INST' resources (22 bytes) over sampled
 * sounds, some looped (sustained tones) and some one-shot (plucks and
 * drums), the drums at a fixed pitch and the hi-hat exclusive. An 'INST'
 * id is the MIDI program that selects it. */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>
#include <vector>

enum Program : uint8_t {
    PROGRAM_LEAD = 1,     /* a soft square lead, looped */
    PROGRAM_BASS = 2,     /* a picked bass, one-shot */
    PROGRAM_STRINGS = 3,  /* a slow pad of detuned saws, looped */
    PROGRAM_PLUCK = 4,    /* a plucked string, one-shot */
    PROGRAM_BRASS = 5,    /* a bright horn, looped */
    PROGRAM_BELL = 6,     /* a struck bell, one-shot */
    /* The lead and the horn again, exclusive: a melody on them cuts each
     * note's long release when the next one starts, so it stays clear and
     * takes one voice. */
    PROGRAM_LEAD_SOLO = 7,
    PROGRAM_BRASS_SOLO = 8,
    PROGRAM_KICK = 35,    /* drums: one-shot, fixed pitch */
    PROGRAM_SNARE = 38,
    PROGRAM_HIHAT = 42,   /* also exclusive: a new stroke cuts the last */
    PROGRAM_TOM = 45,     /* pitched by the key */
    PROGRAM_CRASH = 49,
};

struct Instrument {
    uint16_t inst_id;
    uint16_t sample_id;       /* its sound, 'snd ' or 'csnd' */
    Bytes inst;               /* the 22-byte 'INST' resource */
    Bytes sample_image;       /* the 'snd ' image of its sample */
};

constexpr uint16_t INSTRUMENT_SAMPLE_BASE = 300;  /* sample ids: 300 + program */
constexpr uint32_t INST_LENGTH = 22;

std::vector<Instrument> instruments();
/* The 'INST' bytes: sample id, key centre (0 = the sample's base note),
 * flags byte 5 (0x08 own rate, 0x20 never loop) and byte 6 (0x04
 * exclusive, 0x40 fixed pitch). */
Bytes inst_resource(uint16_t sample_id, uint8_t key_centre, uint8_t flags5, uint8_t flags6);

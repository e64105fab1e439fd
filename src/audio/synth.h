/* The music synthesizer: one preset per 'INST' instrument, each a single
 * region over a sample in a shared pool of floats, eight voices with an
 * amplitude envelope, linear interpolation, looping, a two-pole low-pass
 * filter and equal-power panning, and sixteen MIDI channels that shape the
 * notes played on them.
 *
 * Everything but loading and closing runs on SDL's audio thread inside the
 * music callback; the main thread touches the synth only while that
 * callback is detached. Nothing here allocates after load_instruments. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_VOICES = 8;
constexpr int SYNTH_CHANNELS = 16;
constexpr int SAMPLE_PAD = 46;             /* zero floats after each sample */
constexpr float OUTPUT_RATE = 44100.0f;
constexpr uint16_t DEFAULT_INST_RATE = 22254;
constexpr double FAST_RELEASE = 0.01;      /* seconds, for quick endings */
constexpr int SYNTH_BLOCK = 64;            /* frames between envelope updates */
constexpr float SILENT_DB = -100.0f;
constexpr uint16_t WHEEL_CENTRE = 8192;
constexpr int DRUM_CHANNEL = 9;

/* The 22-byte 'INST' resource, big-endian. */
struct InstResource {
    uint8_t sample_id[2];     /* 'csnd' or 'snd ' id, always from the main file */
    uint8_t unused_2;
    uint8_t key_centre;       /* 0: the sample's base note */
    uint8_t unused_4;
    uint8_t flags5;           /* INST_OWN_RATE, INST_NEVER_LOOP */
    uint8_t flags6;           /* INST_EXCLUSIVE, INST_FIXED_PITCH */
    uint8_t unused_7[15];
};
static_assert(sizeof(InstResource) == 22);
static_assert(offsetof(InstResource, key_centre) == 3);
static_assert(offsetof(InstResource, flags5) == 5);
static_assert(offsetof(InstResource, flags6) == 6);
constexpr uint8_t INST_OWN_RATE = 0x08, INST_NEVER_LOOP = 0x20;
constexpr uint8_t INST_EXCLUSIVE = 0x04, INST_FIXED_PITCH = 0x40;
/* Loops this short or shorter are played through once instead. */
constexpr uint32_t MIN_LOOP_SAMPLES = 64;

enum EnvelopeSegment : uint8_t {
    SEGMENT_NONE,
    SEGMENT_DELAY,
    SEGMENT_ATTACK,
    SEGMENT_HOLD,
    SEGMENT_DECAY,
    SEGMENT_SUSTAIN,
    SEGMENT_RELEASE,
    SEGMENT_DONE,
};

/* Times in seconds (negative skips the segment); sustain a level 0..1. */
struct EnvelopeParams {
    float delay, attack, hold, decay, sustain, release;
};

struct Envelope {
    uint8_t segment;          /* EnvelopeSegment */
    bool exponential;
    uint8_t velocity;
    float level;
    float slope;              /* factor per frame when exponential, else step per frame */
    int32_t samples_left;     /* until the next segment */
    EnvelopeParams params;
};

struct SynthRegion {
    uint8_t loop_mode;        /* 0 none, 1 continuous */
    uint32_t sample_rate;
    uint8_t key_low, key_high, velocity_low, velocity_high;
    uint16_t group;           /* exclusive class, 0 for none */
    uint32_t offset, end;     /* pool indexes of the sample */
    uint32_t loop_start, loop_end;
    float transpose, tune;    /* semitones, cents */
    float key_centre;
    float key_tracking;       /* percent */
    float attenuation, pan;   /* dB, -0.5..0.5 */
    EnvelopeParams amplitude;
    float cutoff_cents, resonance_db;
};

struct SynthPreset {
    uint16_t number;          /* the 'INST' id */
    uint16_t bank;
    SynthRegion region;
};

struct LowPass {
    double a0, a1, b1, b2, inv_q, z1, z2;
    bool active;
};

struct SynthVoice {
    int32_t preset = -1;      /* -1 when free */
    uint8_t key;
    uint8_t channel;
    bool sustained;
    const SynthRegion *region;
    double pitch_cents;       /* pitch input */
    double pitch_factor;      /* pitch output factor */
    double position;          /* in pool samples */
    float note_gain_db;
    float pan_left, pan_right;
    uint32_t play_index;
    uint32_t loop_start, loop_end;
    Envelope amplitude;
    LowPass filter;
};

struct SynthChannel {
    uint16_t preset_index;
    uint16_t bank;
    uint16_t pitch_wheel;     /* centre 8192 */
    uint16_t pan;             /* 14 bits, centre 8192 */
    uint16_t volume;          /* 14 bits */
    uint16_t expression;      /* 14 bits */
    uint16_t rpn;             /* 0xFFFF: none */
    uint16_t data_entry;      /* 14 bits; bit 14 is the sustain pedal */
    float pan_offset;
    float gain_db;
    float pitch_range;        /* semitones */
    float tuning;             /* semitones */
};
constexpr uint16_t NO_RPN = 0xFFFF;
constexpr uint16_t SUSTAIN_BIT = 0x4000;

struct Synth {
    bool loaded;              /* instruments exist: music is possible */
    SynthPreset *presets;     /* ascending 'INST' id */
    int32_t preset_count;
    float *pool;
    uint32_t pool_size;
    SynthVoice voices[MAX_VOICES];
    /* The channel table: fixed, so a song that frees it and the next one
     * that rebuilds it never allocate. channel_count 0 means no table. */
    SynthChannel channels[SYNTH_CHANNELS];
    int32_t channel_count;
    int32_t active_channel;   /* the channel of the note-on being handled */
    uint32_t play_counter;
    float global_gain_db;
};
extern Synth synth;

/* ---- Instruments (main thread) ----------------------------------------- */

/* Builds the presets from every 'INST' of the scenario file if one is open,
 * else of the main file; their samples always come from the main file.
 * Nothing (music stays off) when there is none. */
void load_instruments();
void close_synth();

/* ---- Voices ------------------------------------------------------------ */

/* velocity 0..1; 0 or less is a note-off. False when nothing sounds. */
bool note_on(int32_t preset, uint8_t key, float velocity);
void note_off(int32_t preset, uint8_t key);
void voice_set_pitch(SynthVoice *voice, double shift_semitones);
void voice_end(SynthVoice *voice);
void voice_end_quick(SynthVoice *voice);
/* Moves on from segment `from`, skipping segments that last no time. */
void envelope_next_segment(Envelope *envelope, uint8_t from);
/* Every active voice that is not releasing, or whose release is not
 * already the quick one, ends quickly: what a song change does. */
void synth_end_all_quickly();
bool voice_active(const SynthVoice &voice);
bool voice_releasing(const SynthVoice &voice);

/* Renders n stereo frames into buffer; add false clears it first. */
void synth_render(float *buffer, int frames, bool add);

/* ---- Channels ---------------------------------------------------------- */

SynthChannel *channel_get(int channel);
void channel_table_free();
void setup_voice_for_channel(SynthVoice *voice);
double channel_pitch_shift(const SynthChannel &channel);
void channel_note_off(int channel, uint8_t key);
void channel_control(int channel, uint8_t controller, uint8_t value);
void channel_set_program(int channel, uint8_t program, bool drums);
void channel_set_pitch_wheel(int channel, uint16_t value);
void channel_set_tuning(int channel, float semitones);
void apply_channel_pitch(int channel);
/* Applies act to the voices a note-off on this channel and key reaches
 * (the selection note_off uses, by channel, leaving sustained voices). */
void synth_select_channel_note(int channel, uint8_t key, void (*act)(SynthVoice *));
/* The equal-power pan law for a position p in -0.5..0.5. */
void pan_gains(float p, float *left, float *right);

#include "dataset/audio/songs.h"

#include "dataset/art/canvas.h"
#include "dataset/audio/instruments.h"

#include <algorithm>
#include <cmath>

/* Channels: the drums sit on 9 and up, one drum per channel, since each
 * instrument is one sample. */
enum Channel : uint8_t {
    CH_MELODY = 0, CH_BASS = 1, CH_HARMONY = 2, CH_HARMONY_HIGH = 3, CH_KICK = 9, CH_SNARE = 10, CH_HAT = 11, CH_CRASH = 12
};

/* Channel volumes (0..127; the synthesizer's gain goes with the cube of
 * volume times expression), set by ear and by loudness: the melody over
 * the bass, the hi-hat within reach of the kick, every song at one
 * loudness with room for an effect over it. */
struct Mix {
    uint8_t melody, bass, harmony, kick, snare, hat, crash;
};

enum DrumStyle { DRUMS_MARCH, DRUMS_ROCK, DRUMS_HALF, DRUMS_GALLOP, DRUMS_LIGHT };

struct SongPlan {
    uint16_t id;
    const char *name;
    int bpm;
    int bpm_later;       /* the tempo after `change_bar` */
    int change_bar;
    int root;            /* MIDI key of the tonic */
    bool minor;
    std::vector<int> chords;  /* scale degree (0..6) of each bar's chord */
    uint8_t lead, harmony;    /* programs */
    DrumStyle drums;
    uint32_t seed;
    Mix mix;
};

static const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
static const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

static const SongPlan PLANS[] = {
    {SONG_TITLE_ID, "Stahlgard Keep", 84, 72, 14, 50, true, {0, 0, 5, 5, 3, 3, 4, 4, 0, 5, 3, 4, 0, 6, 4, 4}, PROGRAM_BRASS, PROGRAM_STRINGS, DRUMS_MARCH, 7, {123, 104, 98, 112, 113, 123, 100}},
    {SONG_INTERMISSION_ID, "Floor Completed", 120, 126, 4, 60, false, {0, 3, 4, 0, 5, 3, 4, 4}, PROGRAM_PLUCK, PROGRAM_BELL, DRUMS_LIGHT, 11, {123, 104, 98, 112, 113, 123, 100}},
    {SONG_LEVEL_FIRST_ID, "Guard Duty", 132, 138, 8, 52, true, {0, 0, 3, 4, 0, 5, 3, 4, 0, 0, 3, 4, 5, 3, 4, 4}, PROGRAM_LEAD, PROGRAM_STRINGS, DRUMS_ROCK, 21, {115, 96, 91, 105, 104, 116, 92}},
    {SONG_LEVEL_FIRST_ID + 1, "Deep Cellars", 100, 96, 8, 45, true, {0, 6, 5, 4, 0, 6, 5, 4, 3, 3, 0, 0, 5, 6, 4, 4}, PROGRAM_PLUCK, PROGRAM_STRINGS, DRUMS_HALF, 33, {123, 104, 98, 107, 113, 123, 100}},
    {SONG_LEVEL_FIRST_ID + 2, "The Chase", 150, 156, 8, 55, true, {0, 5, 6, 0, 0, 5, 6, 4, 3, 4, 5, 4, 3, 4, 6, 4}, PROGRAM_BRASS, PROGRAM_LEAD, DRUMS_GALLOP, 45, {115, 96, 91, 105, 104, 116, 92}},
    {SONG_LEVEL_FIRST_ID + 3, "Iron Lord", 140, 132, 12, 48, true, {0, 1, 0, 1, 5, 4, 5, 4, 0, 1, 0, 6, 5, 4, 1, 4}, PROGRAM_LEAD, PROGRAM_BRASS, DRUMS_ROCK, 57, {115, 96, 91, 105, 104, 116, 92}},
};

static int scale_key(const SongPlan &p, int degree)
{
    const int *scale = p.minor ? MINOR : MAJOR;
    const int octave = (degree >= 0 ? degree / 7 : (degree - 6) / 7);
    return p.root + octave * 12 + scale[degree - octave * 7];
}

static void note(MidiTrack &t, uint8_t channel, uint32_t at, uint32_t length, int key, int velocity)
{
    t.events.push_back(note_on(at, channel, (uint8_t)key, (uint8_t)std::clamp(velocity, 1, 127)));
    t.events.push_back(note_off(at + length, channel, (uint8_t)key));
}

static void channel_setup(MidiTrack &t, uint8_t channel, uint8_t program, int volume, int pan)
{
    t.events.push_back(controller(0, channel, 121, 0));
    t.events.push_back(program_change(0, channel, program));
    t.events.push_back(controller(0, channel, 7, (uint8_t)volume));
    t.events.push_back(controller(0, channel, 10, (uint8_t)pan));
    t.events.push_back(controller(0, channel, 11, 127));
}

/* The melody's program: the exclusive twin of its sound. */
static uint8_t solo(uint8_t program)
{
    switch (program) {
    case PROGRAM_LEAD: return PROGRAM_LEAD_SOLO;
    case PROGRAM_BRASS: return PROGRAM_BRASS_SOLO;
    case PROGRAM_PLUCK: return PROGRAM_PLUCK_SOLO;
    case PROGRAM_BELL: return PROGRAM_BELL_SOLO;
    default: return program;
    }
}

/* The harmony's held tones, the lower and the upper, each on its own
 * exclusive twin so that each takes one voice. */
static uint8_t harmony_twin(uint8_t program, bool upper)
{
    switch (program) {
    case PROGRAM_STRINGS: return upper ? PROGRAM_STRINGS_HIGH : PROGRAM_STRINGS_LOW;
    case PROGRAM_LEAD: return upper ? PROGRAM_LEAD_HIGH : PROGRAM_LEAD_LOW;
    case PROGRAM_BRASS: return upper ? PROGRAM_BRASS_HIGH : PROGRAM_BRASS_LOW;
    default: return solo(program);
    }
}

/* A slide up into a note: the wheel starts a semitone down (range 2) and
 * comes back to centre in small steps, one every two ticks (a few
 * milliseconds even at the slowest tempo), so the pitch glides. */
static void slide_into(MidiTrack &t, uint8_t channel, uint32_t at, uint32_t length)
{
    for (uint32_t tick = 0; tick <= length; tick += 2) {
        t.events.push_back(pitch_bend(at + tick, channel, (uint16_t)(8192 - 4096 + 4096 * tick / length)));
    }
}

/* Volume or expression moved one step per `every` ticks from `from` to
 * `to`: a step of one at these levels is about a third of a decibel. */
static void ramp(MidiTrack &t, uint8_t channel, uint8_t number, uint32_t at, uint32_t every, int from, int to)
{
    const int direction = to > from ? 1 : -1;
    for (int v = from; v != to; v += direction) {
        t.events.push_back(controller(at, channel, number, (uint8_t)(v + direction)));
        at += every;
    }
}

/* A sustained note's release lasts 4 s, and an exclusive instrument fades
 * its last note over 10 ms only when the next starts, so every new note of
 * the melody or the harmony would need a second voice for a moment: with
 * one voice per part that forces steals. All sound off on the channel just
 * ahead of each note (and of the loop) ends the last one's release quickly
 * enough that its voice is free again in time: `ahead` ticks are at least
 * 13 ms at the song's fastest tempo (the quick fade and a block). Drums
 * and bass need none: their short samples end by themselves. */
static void free_voices_ahead(MidiTrack &t, uint32_t end, uint32_t ahead)
{
    std::vector<MidiMessage> cuts;
    bool used[16] = {};
    for (const MidiMessage &e : t.events) {
        if ((e.bytes[0] & 0xF0) == 0x90) {
            const uint8_t channel = e.bytes[0] & 0x0F;
            used[channel] = true;
            if (e.tick >= ahead) {
                cuts.push_back(controller(e.tick - ahead, channel, 120, 0));
            }
        }
    }
    for (uint8_t channel = 0; channel < 16; channel++) {
        if (used[channel]) {
            cuts.push_back(controller(end - ahead, channel, 120, 0));
        }
    }
    t.events.insert(t.events.end(), cuts.begin(), cuts.end());
}

static MidiSong compose(const SongPlan &p)
{
    MidiSong song;
    const uint32_t q = song.division, bar = 4 * q, bars = (uint32_t)p.chords.size(), end = bars * bar;
    Rng rng(p.seed);

    MidiTrack conductor{"conductor", {}, end};
    conductor.events.push_back(time_signature(0, 4, 2));
    conductor.events.push_back(tempo(0, 60000000u / (uint32_t)p.bpm));
    conductor.events.push_back(tempo((uint32_t)p.change_bar * bar, 60000000u / (uint32_t)p.bpm_later));
    if (p.id == SONG_TITLE_ID) {
        /* A broadening into the final bar. */
        conductor.events.push_back(tempo(end - bar, 60000000u / (uint32_t)(p.bpm_later - 10)));
    }

    /* Melody: a motif of rhythm per two bars, pitches walking the scale and
     * landing on chord tones on the strong beats; the second half of the
     * song varies the first. Slides into accented notes with the wheel. */
    MidiTrack melody{"melody", {}, end};
    channel_setup(melody, CH_MELODY, solo(p.lead), p.mix.melody, 72);
    static const std::vector<std::vector<int>> RHYTHMS = {
        {2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {1, 1, 2, 1, 1, 2}, {4, 2, 2}, {2, 2, 4}, {1, 1, 1, 1, 4}, {6, 2}};
    std::vector<int> motif[2] = {RHYTHMS[rng.range(0, 7)], RHYTHMS[rng.range(0, 7)]};
    int degree = 7 + rng.range(0, 4);
    for (uint32_t b = 0; b < bars; b++) {
        const int chord = p.chords[b];
        const std::vector<int> &rhythm = motif[b % 2];
        uint32_t at = b * bar;
        for (size_t n = 0; n < rhythm.size(); n++) {
            const uint32_t length = (uint32_t)rhythm[n] * q / 2;
            const bool strong = (at % (2 * q)) == 0;
            if (strong) {
                /* Nearest chord tone (root, third, fifth) to where the line is. */
                int best = degree, best_d = 99;
                for (int tone : {0, 2, 4}) {
                    for (int octave = 7; octave <= 14; octave += 7) {
                        const int d = chord + tone + octave;
                        if (std::abs(d - degree) < best_d) {
                            best_d = std::abs(d - degree);
                            best = d;
                        }
                    }
                }
                degree = best;
            } else {
                degree += rng.range(-2, 2);
            }
            degree = std::clamp(degree, 5, 16);
            const bool rest = !strong && rng.range(0, 9) == 0;
            if (!rest) {
                const int key = scale_key(p, degree);
                if ((strong && length >= q && rng.range(0, 2) == 0) || (b % 4 == 0 && n == 0)) {
                    slide_into(melody, CH_MELODY, at, q / 4);
                }
                note(melody, CH_MELODY, at, length - q / 8, key, strong ? 104 : 88);
            }
            at += length;
        }
    }
    /* Expression swells over the first half of each four-bar phrase and
     * falls back over the second. */
    for (uint32_t b = 0; b < bars; b += 4) {
        melody.events.push_back(controller(b * bar, CH_MELODY, 11, 100));
        ramp(melody, CH_MELODY, 11, b * bar + q / 2, q / 2, 100, 116);
        ramp(melody, CH_MELODY, 11, b * bar + 2 * bar, q / 2, 116, 100);
    }

    /* Bass: root and fifth in eighths or quarters, an octave below. */
    MidiTrack bass{"bass", {}, end};
    channel_setup(bass, CH_BASS, PROGRAM_BASS, p.mix.bass, 52);
    for (uint32_t b = 0; b < bars; b++) {
        const int root = scale_key(p, p.chords[b]) - 12;
        const int fifth = scale_key(p, p.chords[b] + 4) - 12;
        const bool busy = p.drums == DRUMS_ROCK || p.drums == DRUMS_GALLOP;
        const uint32_t step = busy ? q / 2 : q;
        for (uint32_t at = 0; at < bar; at += step) {
            const int key = (at / step) % 4 == 2 ? fifth : root;
            note(bass, CH_BASS, b * bar + at, step * 7 / 8, key, (at % q) == 0 ? 100 : 84);
        }
    }

    /* Harmony: two chord tones held through the bar, panned to the other
     * side; its volume swells over the last two bars and is back where it
     * started when the song loops. */
    MidiTrack harmony{"harmony", {}, end};
    const bool struck = p.harmony == PROGRAM_BELL || p.harmony == PROGRAM_PLUCK;
    const uint8_t harmony_channels[2] = {CH_HARMONY, CH_HARMONY_HIGH};
    const int swell = std::min(20, 127 - p.mix.harmony);
    for (int upper = 0; upper < (struck ? 1 : 2); upper++) {
        const uint8_t channel = harmony_channels[upper];
        channel_setup(harmony, channel, harmony_twin(p.harmony, upper), p.mix.harmony, 84);
        ramp(harmony, channel, 7, end - 2 * bar, bar / (uint32_t)swell, p.mix.harmony, p.mix.harmony + swell);
        ramp(harmony, channel, 7, end - bar, bar / (uint32_t)swell, p.mix.harmony + swell, p.mix.harmony);
    }
    for (uint32_t b = 0; b < bars; b++) {
        const int chord = p.chords[b];
        if (struck) {
            for (int i = 0; i < 4; i++) {
                note(harmony, CH_HARMONY, b * bar + (uint32_t)i * q, q, scale_key(p, chord + 7 + (i % 2 ? 4 : 2)), 70);
            }
        } else {
            note(harmony, CH_HARMONY, b * bar, bar - q / 8, scale_key(p, chord + 2), 72);
            note(harmony, CH_HARMONY_HIGH, b * bar, bar - q / 8, scale_key(p, chord + 4), 72);
        }
    }

    /* Drums, one channel per drum. The crash only where the song leaves a
     * voice for it: melody, bass, harmony and drums take one voice each. */
    const bool crash = struck || p.drums == DRUMS_MARCH;
    MidiTrack drums{"drums", {}, end};
    channel_setup(drums, CH_KICK, PROGRAM_KICK, p.mix.kick, 64);
    channel_setup(drums, CH_SNARE, PROGRAM_SNARE, p.mix.snare, 60);
    channel_setup(drums, CH_HAT, PROGRAM_HIHAT, p.mix.hat, 76);
    channel_setup(drums, CH_CRASH, PROGRAM_CRASH, p.mix.crash, 48);
    for (uint32_t b = 0; b < bars; b++) {
        const uint32_t at = b * bar;
        if (b % 8 == 0 && crash) {
            note(drums, CH_CRASH, at, q, 49, 100);
        }
        switch (p.drums) {
        case DRUMS_MARCH:
            note(drums, CH_KICK, at, q / 2, 36, 110);
            note(drums, CH_KICK, at + 2 * q, q / 2, 36, 100);
            for (uint32_t s : {q, 3 * q, 3 * q + q / 2}) note(drums, CH_SNARE, at + s, q / 2, 38, s == q ? 100 : 80);
            break;
        case DRUMS_ROCK:
            for (uint32_t s : {0u, 3 * q / 2, 2 * q}) note(drums, CH_KICK, at + s, q / 2, 36, 112);
            for (uint32_t s : {q, 3 * q}) note(drums, CH_SNARE, at + s, q / 2, 38, 104);
            for (uint32_t s = 0; s < bar; s += q / 2) note(drums, CH_HAT, at + s, q / 4, 42, s % q ? 60 : 84);
            break;
        case DRUMS_HALF:
            note(drums, CH_KICK, at, q / 2, 36, 108);
            note(drums, CH_SNARE, at + 2 * q, q / 2, 38, 96);
            for (uint32_t s = 0; s < bar; s += q) note(drums, CH_HAT, at + s, q / 4, 42, 64);
            break;
        case DRUMS_GALLOP:
            for (uint32_t s = 0; s < bar; s += q) {
                note(drums, CH_KICK, at + s, q / 4, 36, 110);
                note(drums, CH_HAT, at + s + q / 2, q / 4, 42, 70);
                note(drums, CH_HAT, at + s + 3 * q / 4, q / 4, 42, 60);
            }
            for (uint32_t s : {q, 3 * q}) note(drums, CH_SNARE, at + s, q / 2, 38, 100);
            break;
        case DRUMS_LIGHT:
            note(drums, CH_KICK, at, q / 2, 36, 90);
            for (uint32_t s = 0; s < bar; s += q / 2) note(drums, CH_HAT, at + s, q / 4, 42, s % q ? 50 : 70);
            note(drums, CH_SNARE, at + 3 * q, q / 2, 38, 70);
            break;
        }
        if (b % 4 == 3 && p.drums != DRUMS_LIGHT) {
            /* A fill on the last beat of each phrase. */
            for (int i = 1; i < 4; i++) note(drums, CH_SNARE, at + 3 * q + (uint32_t)i * q / 4, q / 4, 38, 70 + i * 10);
        }
    }

    const uint32_t ahead = (uint32_t)std::ceil(13.0 * std::max(p.bpm, p.bpm_later) * q / 60000.0);
    free_voices_ahead(melody, end, ahead);
    free_voices_ahead(harmony, end, ahead);
    song.tracks = {conductor, melody, bass, harmony, drums};
    return song;
}

std::vector<SongResource> songs()
{
    std::vector<SongResource> out;
    for (const SongPlan &plan : PLANS) {
        out.push_back({plan.id, compose(plan)});
    }
    return out;
}

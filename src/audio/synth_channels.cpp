/*
 * Keeps the MIDI channel states and turns controller, program and pitch messages into changes on
 * the voices sounding on each channel. Volume, expression, pan, data entry and RPN numbers are
 * 14-bit words built from MSB/LSB controller pairs. Volume and expression become one dB gain,
 * applied to active voices as a change in note_gain_db. Pan becomes an offset added to each
 * region's pan, and wheel, range and tuning combine in channel_pitch_shift. New voices take all of
 * this through setup_voice_for_channel, which reads synth.active_channel, so that channel must
 * already exist. The sustain pedal lives in bit 14 of data_entry.
 */
#include "audio/synth.h"

#include <cmath>

constexpr uint16_t MAX_14BIT = 16383;
constexpr uint16_t BANK_MSB_SEEN = 0x8000;
constexpr uint16_t DRUM_BANK = 128;
constexpr float DEFAULT_PITCH_RANGE = 2.0f;
constexpr double SILENT_LEVEL = 0.00001;

enum Controller : uint8_t {
    CC_BANK_MSB = 0,
    CC_DATA_MSB = 6,
    CC_VOLUME_MSB = 7,
    CC_PAN_MSB = 10,
    CC_EXPRESSION_MSB = 11,
    CC_BANK_LSB = 32,
    CC_DATA_LSB = 38,
    CC_VOLUME_LSB = 39,
    CC_PAN_LSB = 42,
    CC_EXPRESSION_LSB = 43,
    CC_SUSTAIN = 64,
    CC_NRPN_LSB = 98,
    CC_NRPN_MSB = 99,
    CC_RPN_LSB = 100,
    CC_RPN_MSB = 101,
    CC_ALL_SOUND_OFF = 120,
    CC_RESET_CONTROLLERS = 121,
    CC_ALL_NOTES_OFF = 123,
};

enum Rpn : uint16_t { RPN_PITCH_RANGE = 0, RPN_FINE_TUNING = 1, RPN_COARSE_TUNING = 2 };

static SynthChannel channel_defaults()
{
    SynthChannel c = {};
    c.pitch_wheel = WHEEL_CENTRE;
    c.pan = WHEEL_CENTRE;
    c.volume = MAX_14BIT;
    c.expression = MAX_14BIT;
    c.rpn = NO_RPN;
    c.pitch_range = DEFAULT_PITCH_RANGE;
    return c;
}

SynthChannel *channel_get(int channel)
{
    // Creates every missing channel up to and including the one asked for, with defaults. A high
    // index therefore fills the gaps below it.
    while (synth.channel_count <= channel) {
        synth.channels[synth.channel_count++] = channel_defaults();
    }
    return &synth.channels[channel];
}

void channel_table_free()
{
    // Only the count is cleared; the stale values are overwritten by channel_get when each channel
    // is next created.
    synth.channel_count = 0;
}

double channel_pitch_shift(const SynthChannel &c)
{
    // At exact centre only tuning applies, because the formula below gives 8192/16383·4−2 ≈ 0.0001
    // semitone rather than zero. Off centre, 0..16383 maps to −range..+range: 16383 with range 2
    // gives +2.
    if (c.pitch_wheel == WHEEL_CENTRE) {
        return c.tuning;
    }
    return c.pitch_wheel / (double)MAX_14BIT * c.pitch_range * 2.0 - c.pitch_range + c.tuning;
}

static bool on_channel(const SynthVoice &v, int channel) { return voice_active(v) && v.channel == channel; }

static void pan_voice(SynthVoice *voice, const SynthChannel &c)
{
    pan_gains(voice->region->pan + c.pan_offset, &voice->pan_left, &voice->pan_right);
}

void setup_voice_for_channel(SynthVoice *voice)
{
    voice->channel = (uint8_t)synth.active_channel;
    // Indexes the table directly, without channel_get, so active_channel must name a channel that
    // already exists.
    const SynthChannel &c = synth.channels[synth.active_channel];
    // Added rather than assigned, because note_on has already stored the velocity and attenuation
    // gain in note_gain_db.
    voice->note_gain_db += c.gain_db;
    voice_set_pitch(voice, channel_pitch_shift(c));
    pan_voice(voice, c);
}

void channel_note_off(int channel, uint8_t key)
{
    const SynthChannel *c = channel_get(channel);
    // With the pedal down, the voice is only marked sustained, and set_sustain ends it when the
    // pedal lifts. Sustained voices are excluded from the selection, so a repeated note-off marks
    // the next voice.
    if (c->data_entry & SUSTAIN_BIT) {
        synth_select_channel_note(channel, key, [](SynthVoice *v) { v->sustained = true; });
    } else {
        synth_select_channel_note(channel, key, voice_end);
    }
}

void apply_channel_pitch(int channel)
{
    const double shift = channel_pitch_shift(synth.channels[channel]);
    for (SynthVoice &v : synth.voices) {
        if (on_channel(v, channel)) {
            voice_set_pitch(&v, shift);
        }
    }
}

void channel_set_pitch_wheel(int channel, uint16_t value)
{
    SynthChannel *c = channel_get(channel);
    // Voices are re-pitched only on a real change.
    if (c->pitch_wheel != value) {
        c->pitch_wheel = value;
        apply_channel_pitch(channel);
    }
}

void channel_set_tuning(int channel, float semitones)
{
    SynthChannel *c = channel_get(channel);
    if (c->tuning != semitones) {
        c->tuning = semitones;
        apply_channel_pitch(channel);
    }
}

static void set_channel_gain(int channel, float gain_db)
{
    SynthChannel &c = synth.channels[channel];
    if (gain_db == c.gain_db) {
        return;
    }
    for (SynthVoice &v : synth.voices) {
        if (on_channel(v, channel)) {
            // Applying the difference keeps each voice's own velocity part: moving from −6 to −12
            // dB subtracts 6 dB from every voice on the channel.
            v.note_gain_db += gain_db - c.gain_db;
        }
    }
    c.gain_db = gain_db;
}

static void volume_update(int channel)
{
    const SynthChannel &c = synth.channels[channel];
    // The combined level is cubed. Volume 8192 with full expression gives 0.5³ = 0.125, which is
    // −18.06 dB. Anything at or below 0.00001 (−100 dB) is pinned to SILENT_DB.
    const double v = std::pow((c.expression / (double)MAX_14BIT) * (c.volume / (double)MAX_14BIT), 3.0);
    set_channel_gain(channel, v <= SILENT_LEVEL ? SILENT_DB : (float)(20.0 * std::log10(v)));
}

static void set_pan_offset(int channel, float offset)
{
    SynthChannel &c = synth.channels[channel];
    // There is no change check: every voice on the channel is re-panned each time.
    c.pan_offset = offset;
    for (SynthVoice &v : synth.voices) {
        if (on_channel(v, channel)) {
            pan_voice(&v, c);
        }
    }
}

static void set_pitch_range(int channel, float range)
{
    SynthChannel &c = synth.channels[channel];
    if (c.pitch_range != range) {
        c.pitch_range = range;
        // The range only affects pitch while the wheel is off centre, as channel_pitch_shift
        // shows.
        if (c.pitch_wheel != WHEEL_CENTRE) {
            apply_channel_pitch(channel);
        }
    }
}

static void data_update(int channel, bool coarse, uint8_t value)
{
    SynthChannel &c = synth.channels[channel];
    // The mask drops the sustain bit, leaving the 14-bit data value.
    const uint16_t d = c.data_entry & 0x3FFF;
    switch (c.rpn) {
    // The MSB gives semitones and the LSB gives cents: MSB 2 with LSB 50 gives 2.5.
    case RPN_PITCH_RANGE: set_pitch_range(channel, (float)(d >> 7) + 0.01f * (float)(d & 0x7F)); break;
    // Keeps the whole semitones of the current tuning and replaces the fraction: d = 12288 gives
    // +0.5. The subtraction is done in int, so values below 8192 go negative.
    case RPN_FINE_TUNING: channel_set_tuning(channel, std::trunc(c.tuning) + (float)(d - 8192) / 8192.0f); break;
    case RPN_COARSE_TUNING:
        if (coarse) {
            // Coarse tuning reacts only to the MSB and keeps the current fraction: value 66 gives
            // +2 semitones.
            channel_set_tuning(channel, (float)value - 64.0f + (c.tuning - std::trunc(c.tuning)));
        }
        break;
    default: break;
    }
}

static void set_sustain(int channel, uint8_t value)
{
    SynthChannel &c = synth.channels[channel];
    const bool down = value >= 64;
    // A pedal message that repeats the current state does nothing.
    if (((c.data_entry & SUSTAIN_BIT) != 0) == down) {
        return;
    }
    c.data_entry = down ? (uint16_t)(c.data_entry | SUSTAIN_BIT) : (uint16_t)(c.data_entry & ~SUSTAIN_BIT);
    if (!down) {
        for (SynthVoice &v : synth.voices) {
            // Lifting the pedal ends the held voices that are not already releasing.
            if (on_channel(v, channel) && v.sustained && !voice_releasing(v)) {
                voice_end(&v);
            }
        }
    }
}

static void reset_controllers(int channel)
{
    SynthChannel &c = synth.channels[channel];
    c.volume = c.expression = MAX_14BIT;
    c.pan = WHEEL_CENTRE;
    c.bank = 0;
    c.rpn = NO_RPN;
    // The sustain bit is kept, so a pedal that is down stays down across a reset.
    c.data_entry &= (uint16_t)~0x3FFF;
    set_channel_gain(channel, 0.0f);
    set_pan_offset(channel, 0.0f);
    set_pitch_range(channel, DEFAULT_PITCH_RANGE);
    channel_set_tuning(channel, 0.0f);
}

// set_msb keeps the low seven bits and set_lsb keeps the high seven. For example, volume 16383
// with MSB 64 becomes (64 << 7) | 127 = 8319.
static uint16_t set_msb(uint16_t word, uint8_t value) { return (uint16_t)((value << 7) | (word & 0x7F)); }
static uint16_t set_lsb(uint16_t word, uint8_t value) { return (uint16_t)(value | (word & 0x3F80)); }

void channel_control(int channel, uint8_t controller, uint8_t value)
{
    SynthChannel &c = *channel_get(channel);
    switch (controller) {
    // The 0x8000 flag records that an MSB came. A following LSB then forms (MSB << 7) + LSB, so
    // MSB 1 then LSB 2 gives bank 130, and the flag is cleared.
    case CC_BANK_MSB: c.bank = value | BANK_MSB_SEEN; break;
    case CC_BANK_LSB:
        c.bank = (uint16_t)(value + ((c.bank & BANK_MSB_SEEN) ? (c.bank & 0x7F) << 7 : 0));
        break;
    case CC_VOLUME_MSB: c.volume = set_msb(c.volume, value); volume_update(channel); break;
    case CC_VOLUME_LSB: c.volume = set_lsb(c.volume, value); volume_update(channel); break;
    case CC_EXPRESSION_MSB: c.expression = set_msb(c.expression, value); volume_update(channel); break;
    case CC_EXPRESSION_LSB: c.expression = set_lsb(c.expression, value); volume_update(channel); break;
    case CC_PAN_MSB:
    case CC_PAN_LSB:
        c.pan = controller == CC_PAN_MSB ? set_msb(c.pan, value) : set_lsb(c.pan, value);
        set_pan_offset(channel, c.pan / (float)MAX_14BIT - 0.5f);
        break;
    case CC_DATA_MSB:
        // 0xC07F keeps the sustain bit and the data LSB.
        c.data_entry = (uint16_t)((value << 7) | (c.data_entry & 0xC07F));
        data_update(channel, true, value);
        break;
    case CC_DATA_LSB:
        // 0xFF80 keeps the data MSB and the sustain bit.
        c.data_entry = (uint16_t)(value | (c.data_entry & 0xFF80));
        data_update(channel, false, value);
        break;
    case CC_SUSTAIN: set_sustain(channel, value); break;
    case CC_NRPN_LSB:
    // Any NRPN number deselects the RPN, so later data entry changes nothing.
    case CC_NRPN_MSB: c.rpn = NO_RPN; break;
    // When no RPN is selected, the missing half counts as zero: LSB 1 alone selects fine tuning.
    case CC_RPN_LSB: c.rpn = c.rpn == NO_RPN ? value : (uint16_t)(value | (c.rpn & 0x3F80)); break;
    case CC_RPN_MSB: c.rpn = c.rpn == NO_RPN ? (uint16_t)(value << 7) : (uint16_t)((value << 7) | (c.rpn & 0x7F)); break;
    case CC_ALL_SOUND_OFF:
        for (SynthVoice &v : synth.voices) {
            // Skips voices whose release is already the quick one, since voice_end_quick leaves
            // release at 0.
            if (on_channel(v, channel) && (!voice_releasing(v) || v.amplitude.params.release != 0)) {
                voice_end_quick(&v);
            }
        }
        break;
    case CC_RESET_CONTROLLERS: reset_controllers(channel); break;
    case CC_ALL_NOTES_OFF:
        for (SynthVoice &v : synth.voices) {
            // All-notes-off ends voices held by the pedal too, with their normal release.
            if (on_channel(v, channel) && !voice_releasing(v)) {
                voice_end(&v);
            }
        }
        break;
    default: break;
    }
}

static int32_t find_preset(uint16_t number, uint16_t bank)
{
    for (int32_t i = 0; i < synth.preset_count; i++) {
        if (synth.presets[i].number == number && synth.presets[i].bank == bank) {
            return i;
        }
    }
    return -1;
}

void channel_set_program(int channel, uint8_t program, bool drums)
{
    SynthChannel &c = *channel_get(channel);
    // Strips the MSB-seen flag before matching.
    const uint16_t bank = c.bank & 0x7FFF;
    int32_t found = -1;
    if (drums) {
        // Drum lookups are tried in order: program in the drum bank combined with the channel
        // bank, program in the plain drum bank, preset 0 of the drum bank, then program in the
        // channel bank. load_instruments gives every preset bank 0, so only bank-0 tries can match
        // its presets.
        const uint16_t tries[][2] = {{program, (uint16_t)(DRUM_BANK | bank)}, {program, DRUM_BANK}, {0, DRUM_BANK},
                                     {program, bank}};
        for (const auto &t : tries) {
            if (found < 0) {
                found = find_preset(t[0], t[1]);
            }
        }
    } else {
        found = find_preset(program, bank);
    }
    if (found < 0) {
        found = find_preset(program, 0);
    }
    // When nothing matches, the channel keeps its previous preset.
    if (found >= 0) {
        c.preset_index = (uint16_t)found;
    }
}

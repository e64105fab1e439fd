/*
 * Writes seed files for two fuzz targets into one folder, each built from the data set's own songs
 * and instruments plus hand-made inputs that break the usual rules. The MIDI seeds are every song
 * passed through write_midi, a hand-built track wrapped by smf_file in several headers, one of
 * them cut short, and the many-track stress file. The sound seeds use the
 * selector/length/INST/sound layout that sound_seed packs. They cover each instrument that holds
 * its own sample, plus a sawtooth image with bad loop points, a zero rate, no samples and a fixed
 * exclusive INST.
 */
#include "dataset/audio/fuzz_seeds.h"

#include "dataset/audio/instruments.h"
#include "dataset/audio/songs.h"
#include "dataset/audio/sound_image.h"
#include "writer/encoders.h"

#include <filesystem>

// Joins with a filesystem path, so a folder given with or without a trailing separator names the
// same file.
static void write_seed(const std::string &folder, const std::string &name, const Bytes &bytes)
{
    write_file((std::filesystem::path(folder) / name).string(), bytes);
}

// Unlike write_midi, this copies each track body as it stands, adding no name or end-of-track, and
// lets the caller choose the format and division.
static Bytes smf_file(uint16_t format, uint16_t division, const std::vector<Bytes> &tracks)
{
    Bytes out;
    put_text(out, "MThd");
    put_be32(out, 6);
    put_be16(out, format);
    put_be16(out, (uint32_t)tracks.size());
    put_be16(out, division);
    for (const Bytes &t : tracks) {
        put_text(out, "MTrk");
        put_be32(out, (uint32_t)t.size());
        put_bytes(out, t);
    }
    return out;
}

void write_midi_seeds(const std::string &folder)
{
    for (const SongResource &song : songs()) {
        write_seed(folder, "song-" + std::to_string(song.id) + ".mid", write_midi(song.song));
    }
    /* Running status, system exclusive, a text event, tempo, every channel
     * message, a sustain pedal, RPNs for range and tuning. */
    const Bytes track = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x01, 0x00, 0xB0, 101, 0, 0x00, 100, 0, 0x00, 6, 12,
        0x00, 38, 50, 0x00, 100, 2, 0x00, 6, 70, 0x00, 64, 127, 0x00, 0x90, 60, 90, 0x10, 64, 80, 0x05, 0xF0, 0x02,
        0x43, 0xF7, 0x10, 0xE0, 0x00, 0x60, 0x08, 0xA0, 60, 30, 0x08, 0xD0, 20, 0x10, 0x80, 60, 0, 0x00, 0xB0, 64, 0,
        0x10, 0xFF, 0x01, 0x02, 'o', 'k', 0x00, 0xB0, 121, 0, 0x00, 123, 0, 0x00, 120, 0, 0x20, 0xFF, 0x2F, 0x00,
    };
    write_seed(folder, "format0.mid", smf_file(0, 96, {track}));
    Bytes cut = smf_file(1, 480, {track, track});
    // The track is 83 bytes, so dropping 20 cuts into the second track's body while its MTrk
    // length still counts the full size.
    cut.resize(cut.size() - 20);
    write_seed(folder, "truncated.mid", cut);
    write_seed(folder, "one-event-tracks.mid", one_event_tracks_midi(65535));
    // One note-on and an end-of-track both at delta 0, with no note-off, so the song ends on the
    // tick it starts.
    write_seed(folder, "zero-length.mid", smf_file(0, 480, {{0x00, 0x90, 60, 1, 0x00, 0xFF, 0x2F, 0x00}}));
}

static Bytes sound_seed(bool packed, const Bytes &inst, const Bytes &image)
{
    // The length fits one byte only because INST resources are 22 bytes long.
    Bytes seed = {(uint8_t)packed, (uint8_t)inst.size()};
    put_bytes(seed, inst);
    put_bytes(seed, packed ? encode_sound(image) : image);
    return seed;
}

void write_sound_seeds(const std::string &folder)
{
    for (const Instrument &i : instruments()) {
        if (i.sample_image.empty()) {
            continue;  /* a twin: the same sound as another's */
        }
        // Even ids go through encode_sound and odd ones stay raw, so both settings of the selector
        // bit get real instruments.
        const bool packed = i.inst_id % 2 == 0;
        write_seed(folder, "inst-" + std::to_string(i.inst_id), sound_seed(packed, i.inst, i.sample_image));
    }
    const Bytes inst = inst_resource(7, 0, 0x08, 0);
    Bytes ramp;
    for (int v = 0; v < 400; v++) {
        // The byte wraps modulo 256, for example v = 37 gives 259, stored as 3, so the ramp is a
        // repeating sawtooth.
        ramp.push_back((uint8_t)(v * 7));
    }
    // The loop runs from 100 to 900 over only 400 samples; the next seed puts the loop start after
    // its end.
    write_seed(folder, "loop-past-the-end", sound_seed(false, inst, sound_image(ramp, 22254, 100, 900, 60)));
    write_seed(folder, "loop-backwards", sound_seed(true, inst, sound_image(ramp, 22254, 300, 100, 0)));
    write_seed(folder, "rate-zero", sound_seed(false, inst, sound_image(ramp, 0, 0, 0, 60)));
    write_seed(folder, "header-only", sound_seed(false, inst, sound_image({}, 11025, 0, 0, 60)));
    // Key centre 100 with flags byte 6 at 0x44 (exclusive and fixed pitch), and without the
    // own-rate flag.
    write_seed(folder, "fixed-exclusive", sound_seed(true, inst_resource(7, 100, 0, 0x44), sound_image(ramp, 44100)));
}

/* Sounds, instruments and songs: every sound loads in the form the game
 * reads, the instruments are 22 bytes over samples of the main file, and
 * midicsv reads every song with the notes and times we wrote. */
#include "dataset/audio/instruments.h"
#include "dataset/audio/songs.h"
#include "dataset/audio/sound_image.h"
#include "dataset/media_fixture.h"
#include "resources/packed.h"
#include "support/external_tools.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Reads four bytes as a big-endian unsigned value, so 00 00 01 F4 gives 500.
uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

/* The 'snd ' image of a sound id as the game finds it in one file:
 * 'csnd' first, then 'snd '. */
Bytes sound_image_of(ResourceFile *file, uint16_t id, bool *compressed)
{
    uint32_t length = 0;
    // A compressed form found first wins, and the plain form is then never consulted.
    if (uint8_t *packed = resource_read_copy(file, fourcc("csnd"), id, &length)) {
        uint32_t size = 0;
        uint8_t *image = unpack_sound(packed, length, &size);
        SDL_free(packed);
        *compressed = true;
        // If unpacking fails the result is empty, and the callers' size assertions reject it.
        Bytes out = image ? Bytes(image, image + size) : Bytes{};
        SDL_free(image);
        return out;
    }
    if (uint8_t *raw = resource_read_copy(file, fourcc("snd "), id, &length)) {
        Bytes out(raw, raw + length);
        SDL_free(raw);
        *compressed = false;
        return out;
    }
    // With neither form present the bytes are empty and compressed keeps whatever the caller set.
    return {};
}

TEST_F(MediaTest, EverySoundLoadsInBothForms)
{
    const std::vector<uint16_t> ids = media_sound_ids();
    ASSERT_FALSE(ids.empty());
    // Sorted with no adjacent duplicates means each id appears exactly once.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    /* Every id the game requests: codes 1..42 played as 128..169. */
    EXPECT_EQ(ids.front(), 128);
    EXPECT_EQ(ids.back(), 169);
    int forms[2] = {0, 0};
    for (uint16_t id : ids) {
        SCOPED_TRACE(id);
        bool compressed = false;
        const Bytes image = sound_image_of(resources.main_file, id, &compressed);
        ASSERT_GE(image.size(), SOUND_IMAGE_HEADER);
        // Indexed by the bool: slot 0 counts plain 'snd ' images and slot 1 compressed ones, and
        // both must occur.
        forms[compressed]++;
        EXPECT_EQ(be32(&image[24]), image.size() - SOUND_IMAGE_HEADER);  /* the header's own count agrees */
        // Only the upper 16 bits of the rate field are compared.
        EXPECT_EQ(be32(&image[28]) >> 16, SOUND_RATE);
        EXPECT_GT(image.size(), SOUND_IMAGE_HEADER + 500) << "too short to hear";
    }
    EXPECT_GT(forms[0], 0);
    EXPECT_GT(forms[1], 0);
}

TEST_F(MediaTest, InstrumentsAreWholeAndTheirSamplesLoad)
{
    const ResourceType *insts = nullptr;
    // If several types carry the 'INST' code, the last one found is used.
    for (uint16_t t = 0; t < resources.main_file->type_count; t++) {
        if (resources.main_file->types[t].code == fourcc("INST")) {
            insts = &resources.main_file->types[t];
        }
    }
    ASSERT_NE(insts, nullptr);
    int looped = 0, one_shot = 0, fixed = 0, exclusive = 0;
    for (uint16_t i = 0; i < insts->count; i++) {
        const ResourceEntry &entry = insts->entries[i];
        SCOPED_TRACE(entry.id);
        ASSERT_EQ(entry.length, INST_LENGTH);
        uint8_t *inst = resource_entry_read(resources.main_file, &entry);
        ASSERT_NE(inst, nullptr);
        // Bytes 0 and 1 hold the sample id, big-endian, which names a sound image in the main
        // file.
        const uint16_t sample = (uint16_t)(inst[0] << 8 | inst[1]);
        // Bit 0x20 of byte 5 marks an instrument that never loops; bits 0x40 and 0x04 of byte 6
        // are only counted, to show that each occurs at least once.
        const bool never_loop = inst[5] & 0x20;
        fixed += (inst[6] & 0x40) != 0;
        exclusive += (inst[6] & 0x04) != 0;
        // Freed before the sample is looked up, since only the copied fields are used after this.
        SDL_free(inst);
        bool compressed = false;
        const Bytes image = sound_image_of(resources.main_file, sample, &compressed);
        ASSERT_GE(image.size(), SOUND_IMAGE_HEADER);
        // The same length past the header that the sound test checks against the header's own
        // count.
        const uint32_t count = (uint32_t)image.size() - SOUND_IMAGE_HEADER;
        const uint32_t loop_start = be32(&image[32]), loop_end = be32(&image[36]);
        if (never_loop) {
            one_shot++;
        } else {
            /* The synthesizer loops only loops longer than 63 samples. */
            looped++;
            EXPECT_GT(loop_end - loop_start, 63u);
            EXPECT_LT(loop_end, count);
        }
        EXPECT_NE(image[41], 0) << "a base note";
    }
    EXPECT_GT(looped, 0);
    EXPECT_GT(one_shot, 0);
    EXPECT_GT(fixed, 0);
    EXPECT_GT(exclusive, 0);
}

TEST(MediaSongs, SongListNamesEverySong)
{
    // The song list for argument 7 must hold nine ids, with the title and intermission songs
    // first.
    const std::vector<uint16_t> list = media_song_list(7);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], media_title_song());
    EXPECT_EQ(list[1], media_intermission_song());
    const MediaFiles &files = media_files();
    for (uint16_t id : list) {
        EXPECT_NE(find_media(files.main, fourcc("Midi"), id), nullptr) << id;
    }
}

/* ---- midicsv ------------------------------------------------------------ */


struct NoteEvent {
    int track;
    uint32_t tick;
    bool on;
    int channel, key, velocity;
    // Note-offs are compared without their velocity.
    bool operator==(const NoteEvent &o) const
    {
        return track == o.track && tick == o.tick && on == o.on && channel == o.channel && key == o.key &&
               (!on || velocity == o.velocity);
    }
};

/* What the writer meant: each track's note events in written order. */
std::vector<NoteEvent> intended_notes(const MidiSong &song, std::map<std::string, int> &counts)
{
    std::vector<NoteEvent> out;
    for (size_t t = 0; t < song.tracks.size(); t++) {
        // Copied so that sorting leaves the song untouched; stable_sort keeps events of equal tick
        // in their written order, which the read events must match one for one.
        std::vector<MidiMessage> events = song.tracks[t].events;
        std::stable_sort(events.begin(), events.end(), [](const auto &a, const auto &b) { return a.tick < b.tick; });
        for (const MidiMessage &e : events) {
            const uint8_t kind = e.bytes[0] & 0xF0;
            if (kind == 0x90 || kind == 0x80) {
                // Tracks are numbered from 1 to match the track numbers midicsv prints, where 0 is
                // the header.
                out.push_back({(int)t + 1, e.tick, kind == 0x90, e.bytes[0] & 15, e.bytes[1], e.bytes[2]});
            }
            // Each event is counted under a midicsv record name: 0xFF 0x51 as Tempo, other meta
            // events as Meta, then by status nibble. Everything else, notes included, falls under
            // Note, which is never compared.
            counts[e.bytes[0] == 0xFF ? (e.bytes[1] == 0x51 ? "Tempo" : "Meta") : kind == 0xB0 ? "Control_c"
                                        : kind == 0xC0 ? "Program_c" : kind == 0xE0 ? "Pitch_bend_c" : "Note"]++;
        }
    }
    return out;
}

TEST(MediaSongs, MidicsvReadsTheNotesAndTimesWeWrote)
{
    if (!have_program("midicsv")) {
        GTEST_SKIP() << "midicsv is not installed";
    }
    TempFolder folder;
    for (const SongResource &song : songs()) {
        SCOPED_TRACE(song.id);
        const std::string midi = folder.write(std::to_string(song.id) + ".mid", write_midi(song.song));
        const std::string csv = folder.path + std::to_string(song.id) + ".csv";
        // Paths are wrapped in single quotes for the shell; a nonzero exit status fails this song.
        ASSERT_EQ(std::system(("midicsv '" + midi + "' '" + csv + "' 2>&1").c_str()), 0);
        std::ifstream in(csv);
        std::string line;
        std::vector<NoteEvent> read;
        std::map<std::string, int> read_counts;
        int tracks = 0, format = -1, division = 0;
        while (std::getline(in, line)) {
            // Commas become spaces so that the stream splits the fields on whitespace.
            std::replace(line.begin(), line.end(), ',', ' ');
            std::istringstream fields(line);
            int track = 0;
            uint32_t tick = 0;
            std::string type;
            fields >> track >> tick >> type;
            if (type == "Header") {
                fields >> format >> tracks >> division;
            } else if (type == "Note_on_c" || type == "Note_off_c") {
                NoteEvent e{track, tick, type == "Note_on_c", 0, 0, 0};
                fields >> e.channel >> e.key >> e.velocity;
                read.push_back(e);
            } else {
                // Every other record, Start_track and End_track among them, is tallied by type
                // name; only the names compared below matter.
                read_counts[type]++;
            }
        }
        EXPECT_EQ(format, 1);
        EXPECT_EQ(tracks, (int)song.song.tracks.size());
        EXPECT_EQ(division, song.song.division);
        std::map<std::string, int> counts;
        const std::vector<NoteEvent> meant = intended_notes(song.song, counts);
        ASSERT_EQ(read.size(), meant.size());
        for (size_t i = 0; i < meant.size(); i++) {
            ASSERT_TRUE(read[i] == meant[i]) << "note event " << i << " at tick " << meant[i].tick;
        }
        EXPECT_EQ(read_counts["Tempo"], counts["Tempo"]);
        // At least two tempo events means the tempo changes within the song.
        EXPECT_GE(counts["Tempo"], 2) << "a tempo change";
        EXPECT_EQ(read_counts["Control_c"], counts["Control_c"]);
        EXPECT_EQ(read_counts["Program_c"], counts["Program_c"]);
        EXPECT_EQ(read_counts["Pitch_bend_c"], counts["Pitch_bend_c"]);
        EXPECT_GT(counts["Pitch_bend_c"], 0);
        EXPECT_GE(tracks, 4);
    }
}

}  // namespace

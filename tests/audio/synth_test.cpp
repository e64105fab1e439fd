/* Voices and channels: gains, stealing, exclusive instruments, loops,
 * envelopes, controllers and programs, as the synthesizer's state shows
 * them. */
#include "synth_fixture.h"

namespace {

using SynthVoices = SynthFixture;

// Five instruments load into five presets in load order, so presets[i] comes from the i-th
// instrument. The checks read each preset's region: loop mode, offsets into the shared sample
// pool, rate, group and key settings.
TEST_F(SynthVoices, InstrumentsBecomePresetsWithTheirFlags)
{
    TestInstrument one_shot = looped_sine(5, 50, 10);
    // With this bit set, the second preset must come out with loop mode 0 even though its sample
    // is looped.
    one_shot.flags5 |= 0x20;
    // 21 × 3 samples of loop, one short of the 64 the third preset's check requires.
    TestInstrument short_loop = looped_sine(6, 21, 3);   /* a 63-sample loop */
    TestInstrument drum = looped_sine(7, 50, 2, 11025);
    drum.flags5 = 0;                                    /* the default rate, not the sample's */
    drum.flags6 = 0x44;                                 /* exclusive, fixed pitch */
    drum.key_centre = 40;
    // Loop start lies past loop end; the preset must still load, only without a loop.
    TestInstrument bad_loop = looped_sine(8, 50, 2);
    bad_loop.loop_start = 90;
    bad_loop.loop_end = 20;
    load({looped_sine(4, 50, 10), one_shot, short_loop, drum, bad_loop});
    ASSERT_EQ(synth.preset_count, 5);
    const SynthRegion &looped = synth.presets[0].region;
    EXPECT_EQ(synth.presets[0].number, 4);
    EXPECT_EQ(looped.loop_mode, 1);
    // The region spans 500 samples while its loop spans 499.
    EXPECT_EQ(looped.loop_end - looped.loop_start, 499u);
    EXPECT_EQ(looped.key_centre, 69);
    EXPECT_EQ(looped.end - looped.offset, 500u);
    EXPECT_EQ(synth.presets[1].region.loop_mode, 0) << "never loop";
    // Samples sit one after another in the pool with SAMPLE_PAD between them: the second starts at
    // 500 + SAMPLE_PAD, after the first's 500 samples and its pad.
    EXPECT_EQ(synth.presets[1].region.offset, 500u + SAMPLE_PAD);
    EXPECT_EQ(synth.presets[2].region.loop_mode, 0) << "a loop under 64 samples plays once";
    const SynthRegion &d = synth.presets[3].region;
    EXPECT_EQ(d.sample_rate, DEFAULT_INST_RATE);
    // The exclusive group is the instrument's own id, 7.
    EXPECT_EQ(d.group, 7);
    EXPECT_EQ(d.key_tracking, 0);
    EXPECT_EQ(d.key_centre, 40);
    EXPECT_EQ(synth.presets[4].region.loop_mode, 0) << "loop points backwards";
    EXPECT_EQ(synth.channel_count, 16);
    // i % SAMPLE_PAD walks the padding after the first region's end over and over; every padded
    // slot must read as silence.
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(synth.pool[synth.presets[0].region.end + (i % SAMPLE_PAD)], 0.0f);
    }
}

TEST_F(SynthVoices, VelocityGivesTheNoteGain)
{
    load({looped_sine(1, 50, 10)});
    channel_table_free();
    ASSERT_TRUE(note_on(0, 69, 1.0f));
    ASSERT_TRUE(note_on(0, 70, 0.5f));
    // Velocity 1.0 gives 0 dB, and 0.5 gives 20·log10(0.5) ≈ −6.0206 dB.
    EXPECT_NEAR(voice_with_key(69)->note_gain_db, 0.0, 1e-6);
    EXPECT_NEAR(voice_with_key(70)->note_gain_db, -6.0206, 1e-3);
    // With no pan set, the left gain is sqrt(0.5) ≈ 0.7071.
    EXPECT_NEAR(voice_with_key(69)->pan_left, std::sqrt(0.5), 1e-6);
}

TEST_F(SynthVoices, ANinthNoteTakesOnlyAVoiceInRelease)
{
    load({looped_sine(1, 50, 10)});
    // Keys 60 to 67 fill all eight voices, so key 63 lands in voices[3].
    for (uint8_t k = 60; k < 68; k++) {
        ASSERT_TRUE(note_on(0, k, 1.0f));
    }
    EXPECT_FALSE(note_on(0, 80, 1.0f)) << "all eight before release";
    EXPECT_EQ(voice_with_key(80), nullptr);

    note_off(0, 63);
    // Key 63 is half a second into its release before key 65 lets go, so 63 is further along when
    // the ninth note arrives.
    render(0.5);
    note_off(0, 65);
    render(0.1);
    ASSERT_TRUE(note_on(0, 81, 1.0f));
    EXPECT_EQ(synth.voices[3].key, 81) << "the voice furthest into its release";
    EXPECT_NE(voice_with_key(65), nullptr);
    EXPECT_EQ(active_voices(), 8);
}

TEST_F(SynthVoices, AnExclusiveInstrumentCutsItsLastNoteQuickly)
{
    TestInstrument hat = looped_sine(42, 50, 10);
    hat.flags6 = 0x04;
    load({hat});
    ASSERT_TRUE(note_on(0, 60, 1.0f));
    ASSERT_TRUE(note_on(0, 60, 1.0f));
    // A second note on the same exclusive instrument moves the first voice into release and starts
    // the new voice in hold.
    EXPECT_EQ(synth.voices[0].amplitude.segment, SEGMENT_RELEASE);
    EXPECT_EQ(synth.voices[0].amplitude.samples_left, 441) << "0.01 s";
    EXPECT_EQ(synth.voices[1].amplitude.segment, SEGMENT_HOLD);
    // Twice the 441-sample cut is enough for the first voice to finish.
    render(0.02);
    EXPECT_EQ(active_voices(), 1);
}

TEST_F(SynthVoices, AVoiceEndsAtTheBlockWhereItsSampleRunsOut)
{
    TestInstrument shot;
    shot.id = 1;
    // 100 sample bytes of one value, so every frame the sample covers is non-zero.
    shot.samples = Bytes(100, 200);
    shot.rate = 44100;
    shot.base_note = 60;
    load({shot});
    ASSERT_TRUE(note_on(0, 60, 1.0f));  /* one sample per frame */
    // Room for 128 stereo frames; each synth_render call writes 64 frames from the start, so the
    // second call overwrites the first block.
    std::vector<float> out(128 * 2);
    synth_render(out.data(), 64, false);
    EXPECT_EQ(active_voices(), 1);
    synth_render(out.data(), 64, false);
    EXPECT_EQ(active_voices(), 0) << "ran out at frame 100, freed after the block";
    // Index 2 × 35 is frame 64 + 35 = 99 overall, the last sample; 2 × 37 is frame 101, past the
    // sample, so it must be silent.
    EXPECT_NE(out[2 * 35], 0.0f);
    EXPECT_EQ(out[2 * 37], 0.0f);
}

TEST_F(SynthVoices, EnvelopeSegmentsFollowOneAnother)
{
    Envelope e = {};
    // Going by the segments that follow, the values are delay, attack, hold, decay, sustain and
    // release. −12000 skips a stage, and seconds become samples at 44100 per second: 10 gives
    // 441000, 8 gives 352800 and 4 gives 176400.
    e.params = {-12000, -12000, 10.0f, 8.0f, 0.0f, 4.0f};
    envelope_next_segment(&e, SEGMENT_NONE);
    EXPECT_EQ(e.segment, SEGMENT_HOLD) << "delay and attack skipped";
    EXPECT_EQ(e.level, 1.0f);
    EXPECT_EQ(e.samples_left, 441000);
    envelope_next_segment(&e, e.segment);
    EXPECT_EQ(e.segment, SEGMENT_DECAY);
    EXPECT_EQ(e.samples_left, 352800);
    // slope is a per-sample factor: raised to the decay's length it lands near 1e-4.
    EXPECT_NEAR(std::pow(e.slope, 352800.0f), 1e-4, 2e-5) << "80 dB over the decay";
    envelope_next_segment(&e, e.segment);
    EXPECT_EQ(e.segment, SEGMENT_SUSTAIN);
    // With sustain level 0 a sustain segment still follows, with the largest int32 count.
    EXPECT_EQ(e.samples_left, 0x7FFFFFFF);
    envelope_next_segment(&e, e.segment);
    EXPECT_EQ(e.segment, SEGMENT_RELEASE);
    EXPECT_EQ(e.samples_left, 176400);
    envelope_next_segment(&e, e.segment);
    EXPECT_EQ(e.segment, SEGMENT_DONE);
    EXPECT_EQ(e.samples_left, 0x7FFFFFF);

    /* A sustain level shortens the decay to where it is reached. */
    Envelope s = {};
    s.params = {0.0078125f, 0.015625f, -1, 1.0f, 0.1f, 0};
    envelope_next_segment(&s, SEGMENT_NONE);
    EXPECT_EQ(s.segment, SEGMENT_DELAY);
    // 0.0078125 s × 44100 = 344.53, cut to 344 samples.
    EXPECT_EQ(s.samples_left, 344);
    envelope_next_segment(&s, s.segment);
    EXPECT_EQ(s.segment, SEGMENT_ATTACK);
    // 0.015625 × 44100 = 689.06 gives a 689-sample attack, and the slope is its reciprocal.
    EXPECT_FLOAT_EQ(s.slope, 1.0f / 689);
    envelope_next_segment(&s, s.segment);
    EXPECT_EQ(s.segment, SEGMENT_DECAY) << "no hold";
    EXPECT_EQ(s.samples_left, 11006) << "ln 0.1 / (-9.226 / 44100)";
    envelope_next_segment(&s, s.segment);
    EXPECT_FLOAT_EQ(s.level, 0.1f);
    envelope_next_segment(&s, s.segment);
    EXPECT_EQ(s.samples_left, 441) << "a release of 0 is the quick one";
}

using SynthChannels = SynthFixture;

TEST_F(SynthChannels, ControllersAsTheTableSays)
{
    load({looped_sine(1, 50, 10)});
    control(0, 7, 100);
    // Coarse volume 100 lands in the 14-bit channel volume, whose full scale is 16383, as the
    // reset further down shows.
    EXPECT_EQ(synth.channels[0].volume, 12927);
    EXPECT_NEAR(synth.channels[0].gain_db, -6.17, 0.01);

    // RPN 0/0 selects the bend range: data entry of 12 semitones plus a fine value of 50 cents
    // gives 12.5.
    control(1, 101, 0);
    control(1, 100, 0);
    control(1, 6, 12);
    control(1, 38, 50);
    EXPECT_FLOAT_EQ(synth.channels[1].pitch_range, 12.5f);

    // Channel 2 keeps the default range of 2 semitones: the top wheel value 16383 gives +2 and 0
    // gives −2.
    bend(2, 16383);
    EXPECT_NEAR(channel_pitch_shift(synth.channels[2]), 2.0, 1e-9);
    bend(2, 0);
    EXPECT_NEAR(channel_pitch_shift(synth.channels[2]), -2.0, 1e-9);

    control(3, 101, 0);
    // RPN 0/2 is coarse tuning: 66 is 64 + 2 semitones.
    control(3, 100, 2);
    control(3, 6, 66);
    EXPECT_FLOAT_EQ(synth.channels[3].tuning, 2.0f) << "coarse tuning";
    // RPN 0/1 is fine tuning: 96 << 7 = 12288 is 4096 above the centre 8192, half the range, so it
    // adds +0.5 on top of the coarse 2.
    control(3, 100, 1);
    control(3, 6, 96);
    control(3, 38, 0);
    EXPECT_FLOAT_EQ(synth.channels[3].tuning, 2.5f) << "fine tuning";

    control(4, 0, 3);
    // Bank MSB alone stores 3 with bit 15 set; the LSB then gives (3 << 7) + 5 = 389 without that
    // bit.
    EXPECT_EQ(synth.channels[4].bank, 0x8003);
    control(4, 32, 5);
    EXPECT_EQ(synth.channels[4].bank, 5 + (3 << 7));

    control(5, 64, 127);
    control(5, 7, 0);
    control(5, 10, 0);
    // Controller 121 returns volume to 16383, pan to the centre 8192, and gain and pan offset to
    // zero.
    control(5, 121, 0);
    EXPECT_EQ(synth.channels[5].volume, 16383);
    EXPECT_EQ(synth.channels[5].pan, 8192);
    EXPECT_EQ(synth.channels[5].gain_db, 0.0f);
    EXPECT_EQ(synth.channels[5].pan_offset, 0.0f);
    EXPECT_TRUE(synth.channels[5].data_entry & SUSTAIN_BIT) << "the pedal survives a reset";

    // Controller 99 starts an NRPN selection, which leaves no RPN for data entry to change.
    control(6, 99, 1);
    EXPECT_EQ(synth.channels[6].rpn, NO_RPN);
}

TEST_F(SynthChannels, ProgramsSelectInstrumentsByIdAndMissesKeepTheOld)
{
    // preset_index follows load order, so ids 3, 35 and 40 are indexes 0, 1 and 2.
    load({looped_sine(3, 50, 10), looped_sine(35, 50, 10), looped_sine(40, 50, 10)});
    event(EVENT_PROGRAM, 0, 35);
    EXPECT_EQ(synth.channels[0].preset_index, 1);
    event(EVENT_PROGRAM, 0, 77);
    EXPECT_EQ(synth.channels[0].preset_index, 1);
    event(EVENT_PROGRAM, 9, 40);
    EXPECT_EQ(synth.channels[9].preset_index, 2) << "drums fall back to bank 0";
    control(10, 0, 1);
    event(EVENT_PROGRAM, 10, 3);
    EXPECT_EQ(synth.channels[10].preset_index, 0) << "an unknown bank falls back to bank 0";
}

TEST_F(SynthChannels, TheSustainPedalHoldsNotesUntilReleased)
{
    load({looped_sine(1, 50, 10)});
    // 100 is above the threshold, so the pedal is down before the note starts.
    control(0, 64, 100);
    event(EVENT_NOTE_ON, 0, 60, 100);
    event(EVENT_NOTE_OFF, 0, 60);
    ASSERT_NE(voice_with_key(60), nullptr);
    EXPECT_TRUE(voice_with_key(60)->sustained);
    EXPECT_EQ(voice_with_key(60)->amplitude.segment, SEGMENT_HOLD);
    control(0, 64, 64);
    EXPECT_EQ(voice_with_key(60)->amplitude.segment, SEGMENT_HOLD) << "still down at 64";
    // 63 is the first value that lifts the pedal, releasing the held note.
    control(0, 64, 63);
    EXPECT_EQ(voice_with_key(60)->amplitude.segment, SEGMENT_RELEASE);
}

TEST_F(SynthChannels, NoteOnsNeedTheirChannelAndVelocityZeroIsAnOff)
{
    load({looped_sine(1, 50, 10)});
    channel_table_free();
    // A note-on needs its channel to exist in the table, so this one is dropped.
    event(EVENT_NOTE_ON, 3, 60, 100);
    EXPECT_EQ(active_voices(), 0) << "no channel table yet";
    // A wheel message on channel 5 grows the table to six channels, and the new ones start from
    // defaults.
    bend(5, 9000);
    EXPECT_EQ(synth.channel_count, 6);
    EXPECT_EQ(synth.channels[4].pitch_wheel, WHEEL_CENTRE);
    EXPECT_EQ(synth.channels[4].volume, 16383);
    EXPECT_EQ(synth.channels[5].pitch_wheel, 9000);
    event(EVENT_NOTE_ON, 3, 60, 100);
    ASSERT_NE(voice_with_key(60), nullptr);
    EXPECT_EQ(voice_with_key(60)->channel, 3);
    // A note-on with velocity 0 acts as a note-off.
    event(EVENT_NOTE_ON, 3, 60, 0);
    EXPECT_EQ(voice_with_key(60)->amplitude.segment, SEGMENT_RELEASE);

    event(EVENT_NOTE_ON, 2, 61, 100);
    control(2, 123, 0);
    EXPECT_EQ(voice_with_key(61)->amplitude.segment, SEGMENT_RELEASE) << "all notes off";
    event(EVENT_NOTE_ON, 2, 62, 100);
    // Controller 123 above releases the note; 120 uses the quick 441-sample cut.
    control(2, 120, 0);
    EXPECT_EQ(voice_with_key(62)->amplitude.samples_left, 441) << "all sound off is quick";
}

}  // namespace

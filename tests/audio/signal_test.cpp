/* What the synthesizer's output measures: the pitch of sustained notes for
 * keys, wheel positions, wheel ranges and tunings; the gains of pan, volume
 * and expression; the envelope's levels at its times; the filter's
 * response. Expected values come from the formulas, not from our code. */
#include "synth_fixture.h"

#include <complex>

namespace {

// The test sine's sample rate, which is also the default in looped_sine.
constexpr double RATE = 22254;
constexpr double PERIOD = 50;             /* samples per cycle of the test sine */
// 22254 / 50, about 445.08 Hz.
constexpr double BASE_HZ = RATE / PERIOD; /* at key 69, its base note */

class SignalTest : public SynthFixture {
protected:
    void SetUp() override
    {
        SynthFixture::SetUp();
        // Program 2 is the same sine with flags6 set to 0x40; the case table expects it to sound
        // its base pitch whatever the key.
        TestInstrument fixed = looped_sine(2, 50, 40);
        fixed.flags6 = 0x40;
        load({looped_sine(1, 50, 40), fixed});
    }
    // Selects the registered parameter through controllers 101 and 100, then sends its value on
    // data entry 6 and, when lsb is given, on 38.
    static void rpn(uint8_t channel, uint8_t number, uint8_t msb, int lsb = -1)
    {
        control(channel, 101, 0);
        control(channel, 100, number);
        control(channel, 6, msb);
        if (lsb >= 0) {
            control(channel, 38, (uint8_t)lsb);
        }
    }
};

TEST_F(SignalTest, PitchFollowsKeyWheelRangeAndTuning)
{
    // Take the three-quarter wheel case: key 60 is 9 below 69. Range 12.5 (msb 12, lsb 50 cents)
    // lets the wheel span 25 semitones over 0..16383, so 12288 adds 12288 / 16383 * 25 - 12.5,
    // about 6.25. Coarse 67 is 3 above the centre 64, and fine msb 96 is half a semitone above it,
    // added to the 2 of the top wheel.
    struct Case {
        const char *what;
        uint8_t program, key;
        uint16_t wheel;
        int range_msb, range_lsb;  /* -1: default range 2 */
        int coarse;                /* RPN 2 value, -1 none */
        int fine_msb;              /* RPN 1 data MSB, -1 none */
        double semitones;          /* expected shift from the base note */
    } cases[] = {
        {"base note", 1, 69, 8192, -1, 0, -1, -1, 0},
        {"octave up", 1, 81, 8192, -1, 0, -1, -1, 12},
        {"fifth down", 1, 62, 8192, -1, 0, -1, -1, -7},
        {"wheel top, range 2", 1, 69, 16383, -1, 0, -1, -1, 2},
        {"wheel bottom, range 12", 1, 69, 0, 12, 0, -1, -1, -12},
        {"wheel three quarters, range 12.5", 1, 60, 12288, 12, 50, -1, -1, -9 + 12288 / 16383.0 * 25 - 12.5},
        {"coarse tuning +3", 1, 69, 8192, -1, 0, 67, -1, 3},
        {"fine tuning +0.5 with the wheel", 1, 69, 16383, -1, 0, -1, 96, 2.5},
        {"fixed pitch ignores the key", 2, 90, 8192, -1, 0, -1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh state, so tunings and wheel positions from the case before
        // do not carry over.
        audio_reset_all();
        SignalTest::SetUp();
        event(EVENT_PROGRAM, 0, c.program);
        if (c.range_msb >= 0) {
            rpn(0, 0, (uint8_t)c.range_msb, c.range_lsb);
        }
        if (c.coarse >= 0) {
            rpn(0, 2, (uint8_t)c.coarse);
        }
        if (c.fine_msb >= 0) {
            rpn(0, 1, (uint8_t)c.fine_msb, 0);
        }
        bend(0, c.wheel);
        event(EVENT_NOTE_ON, 0, c.key, 127);
        const std::vector<float> out = render(1.0);
        const double expect = BASE_HZ * std::pow(2.0, c.semitones / 12.0);
        // Measured from 0.1 s to 1 s, skipping the onset; the tolerance is 200 parts per million
        // of the expected pitch.
        EXPECT_NEAR(frequency(out, 0, 4410, 44100), expect, expect * 2e-4);
    }
}

TEST_F(SignalTest, AWheelMoveRetunesASoundingNote)
{
    // The note stays on across both renders, so the wheel move between them must retune a voice
    // already playing.
    event(EVENT_NOTE_ON, 0, 69, 127);
    const std::vector<float> before = render(0.5);
    bend(0, 16383);
    const std::vector<float> after = render(0.5);
    EXPECT_NEAR(frequency(before, 1, 2000, 22050), BASE_HZ, 0.1);
    EXPECT_NEAR(frequency(after, 1, 2000, 22050), BASE_HZ * std::pow(2.0, 2 / 12.0), 0.1);
}

TEST_F(SignalTest, PanVolumeAndExpressionGains)
{
    /* Level of the note on one side relative to the full-volume centre. */
    const auto level = [&](uint8_t pan, uint8_t volume, uint8_t expression, int side) {
        // A fresh start per call, so each measurement hears only its own pan, volume and
        // expression.
        audio_reset_all();
        SignalTest::SetUp();
        control(0, 10, pan);
        control(0, 7, volume);
        control(0, 11, expression);
        event(EVENT_NOTE_ON, 0, 69, 127);
        const std::vector<float> out = render(0.3);
        return rms(out, side, 2000, out.size() / 2);
    };
    // At pan 64, p is 8192 / 16383 - 0.5, just above 0, so the left gain sqrt(0.5 - p) is a hair
    // under sqrt(0.5). Dividing it out makes reference the level at unit gain. Volume and
    // expression at 127 give v = 1.
    const double reference = level(64, 127, 127, 0) / std::sqrt(0.5 - (8192 / 16383.0 - 0.5));
    struct Case {
        uint8_t pan, volume, expression;
    } cases[] = {{0, 127, 127}, {32, 127, 127}, {96, 127, 127}, {127, 127, 127}, {64, 100, 127}, {64, 64, 127},
                 {64, 127, 50}, {40, 90, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << (int)c.pan << " volume " << (int)c.volume << " expression "
                                        << (int)c.expression);
        // The controller becomes a 14-bit value with a zero low part, mapped to -0.5..0.5. For
        // example, pan 32 gives about -0.25, so the left gain is sqrt(0.75), about 0.866, and the
        // right is 0.5.
        const double p = (c.pan << 7) / 16383.0 - 0.5;
        const double left = p <= -0.5 ? 1 : p >= 0.5 ? 0 : std::sqrt(0.5 - p);
        const double right = p <= -0.5 ? 0 : p >= 0.5 ? 1 : std::sqrt(0.5 + p);
        // Volume and expression take a low part of 127 and are multiplied, then cubed; volume 64
        // gives (8319 / 16383)^3, about 0.131.
        const double v = std::pow(((c.volume << 7) | 127) / 16383.0 * (((c.expression << 7) | 127) / 16383.0), 3);
        EXPECT_NEAR(level(c.pan, c.volume, c.expression, 0), reference * left * v, reference * 1e-3);
        EXPECT_NEAR(level(c.pan, c.volume, c.expression, 1), reference * right * v, reference * 1e-3);
    }
}

TEST_F(SignalTest, HoldThenDecayEightyDecibelsOverEightSeconds)
{
    event(EVENT_NOTE_ON, 0, 69, 127);
    const std::vector<float> out = render(12.5);
    // The reference is the held level between 0.1 s and 0.5 s.
    const double reference = rms(out, 0, 4410, 22050);
    const auto db_at = [&](double seconds) {
        // Each reading averages 441 frames, 10 ms, either side of the time.
        const size_t at = (size_t)(seconds * 44100);
        return 20 * std::log10(rms(out, 0, at - 441, at + 441) / reference);
    };
    // The expected levels fall 10 dB per second after 10 s, which is 80 dB over eight seconds.
    EXPECT_NEAR(db_at(9.9), 0.0, 0.1) << "held";
    EXPECT_NEAR(db_at(11.0), -10.0, 0.5) << "1 s into the decay";
    EXPECT_NEAR(db_at(12.0), -20.0, 0.5) << "2 s into the decay";
}

TEST_F(SignalTest, ReleaseFallsEightyDecibelsOverFourSeconds)
{
    event(EVENT_NOTE_ON, 0, 69, 127);
    const std::vector<float> held = render(0.5);
    event(EVENT_NOTE_OFF, 0, 69);
    const std::vector<float> released = render(2.1);
    const double reference = rms(held, 0, 4410, 22050);
    const auto db_after = [&](double seconds) {
        const size_t at = (size_t)(seconds * 44100);
        return 20 * std::log10(rms(released, 0, at - 441, at + 441) / reference);
    };
    // Times count from the note off: 20 dB per second, or 80 dB over four seconds.
    EXPECT_NEAR(db_after(0.5), -10.0, 0.5);
    EXPECT_NEAR(db_after(1.0), -20.0, 0.5);
    EXPECT_NEAR(db_after(2.0), -40.0, 0.5);
}

TEST_F(SignalTest, TheLowPassFilterAnswersAsItsCoefficientsSay)
{
    /* The region's filter: cut-off 13500 cents above 8.176 Hz, Q 1. */
    const double fc = 8.176 * std::pow(2.0, 13500 / 1200.0) / 44100;
    // A second-order low-pass from the bilinear transform with Q 1: a0, a1, a0 feed forward and
    // b1, b2 feed back.
    const double k = std::tan(M_PI * fc);
    const double norm = 1 / (1 + k + k * k);
    const double a0 = k * k * norm, a1 = 2 * a0, b1 = 2 * (k * k - 1) * norm, b2 = (1 - k + k * k) * norm;
    // Tones at 5, 15, 20 and 21.5 kHz, below and around the cut-off.
    for (int cycles : {50, 150, 200, 215}) {
        /* 441 samples at 44100 Hz played at their own rate: one sample per
         * frame, so the output is the filtered sample itself. */
        const double hz = 44100.0 * cycles / 441;
        SCOPED_TRACE(hz);
        audio_reset_all();
        SynthFixture::SetUp();
        TestInstrument tone = looped_sine(1, 441, 10, 44100, 60);
        // Ten periods of 441 samples, each holding `cycles` cycles of the sine.
        tone.samples = sine_samples(4410, 441.0 / cycles, 0.7);
        load({tone});
        event(EVENT_NOTE_ON, 0, 60, 127);
        const std::vector<float> out = render(0.1);
        double in_rms = 0;
        // The input level from the first 441 samples, unsigned 8-bit centred at 128, times
        // sqrt(0.5), the gain the test expects on one side with no pan set.
        for (uint8_t s : Bytes(tone.samples.begin(), tone.samples.begin() + 441)) {
            in_rms += ((s - 128) / 128.0) * ((s - 128) / 128.0);
        }
        in_rms = std::sqrt(in_rms / 441) * std::sqrt(0.5);
        // z is e^(-j·2π·hz/44100), so the ratio below is the filter's transfer function at that
        // tone.
        const std::complex<double> z = std::polar(1.0, -2 * M_PI * hz / 44100);
        const double response = std::abs((a0 + a1 * z + a0 * z * z) / (1.0 + b1 * z + b2 * z * z));
        // Frames 441 to 3969 skip the first 441 so the filter has settled.
        EXPECT_NEAR(rms(out, 0, 441, 441 * 9) / in_rms, response, 0.01);
    }
}

}  // namespace

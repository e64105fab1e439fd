#!/usr/bin/python3
"""Measures how the free data set sounds: renders every song and effect
with render_audio and prints the figures below, with fluidsynth and the
TimGM6mb sound font playing the same songs as a reference where a figure
needs one. With --check it also asserts the targets and exits 1 when one
fails (the renders are bit-exact, so the figures are too).

  audio_quality.py --build BUILD [--rsrc FILE] [--work DIR] [--reference] [--check]

Definitions: a note's harmonic energy is the energy within max(2.5 Hz,
1.5 %) of a multiple of its fundamental, the rest above 20 Hz is
non-harmonic; loudness is BS.1770 (K-weighted, gated) in LUFS, of an
effect as stored (its stream plays it at 0.75, -2.5 dB); an 8-bit
tail's signal-to-noise ratio is its RMS over 20 ms windows against the
noise of rounding to one step (q^2/12), from its loudest window on, while
it is audible (half a step RMS or more), windows next to silence being
fades."""
import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

SONGS = [100, 101, 102, 103, 104, 105]
SECONDS = 30.0
EFFECTS = list(range(128, 170))
WEAPONS = [140, 141, 142, 143, 144, 145, 146, 159, 168]
VOICES = [133, 134, 135, 136, 137, 139, 149, 154, 155, 156, 161, 162, 165]
EFFECT_GAIN = 0.75           # each effect stream's gain
SAMPLES = {'lead': 1, 'bass': 2, 'strings': 3, 'pluck': 4, 'brass': 5, 'bell': 6,
           'kick': 35, 'snare': 38, 'hihat': 42, 'tom': 45, 'crash': 49}
SAMPLE_BASE = 300
LOOPED = ['lead', 'strings', 'brass']
NOTE_KEYS = [48, 60, 72, 84]
CH_MELODY, CH_BASS, CH_KICK, CH_HAT = 0, 1, 9, 11
# Our programs by what they sound like, and the nearest General MIDI program.
ROLE_OF_PROGRAM = {1: 'lead', 7: 'lead', 13: 'lead', 14: 'lead', 2: 'bass', 3: 'strings', 11: 'strings',
                   12: 'strings', 4: 'pluck', 9: 'pluck', 5: 'brass', 8: 'brass', 15: 'brass', 16: 'brass',
                   6: 'bell', 10: 'bell'}
GM_PROGRAM = {'lead': 80, 'bass': 33, 'strings': 48, 'pluck': 24, 'brass': 61, 'bell': 14}
SOUND_FONT = '/usr/share/sounds/sf2/TimGM6mb.sf2'


def db(x):
    return 10 * math.log10(max(x, 1e-30))


# ---- files -----------------------------------------------------------------

def read_wav(path):
    """Samples as float -1..1, shape (frames, channels), and the rate."""
    data = open(path, 'rb').read()
    pos, fmt, rate, channels, bits, raw = 12, 1, 0, 1, 16, b''
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b'fmt ':
            fmt, channels, rate = struct.unpack('<HHI', body[:8])
            bits = struct.unpack('<H', body[14:16])[0]
            if fmt == 0xFFFE:
                fmt = struct.unpack('<H', body[24:26])[0]
        elif tag == b'data':
            raw = body
        pos += 8 + size + (size & 1)
    if fmt == 3:
        x = np.frombuffer(raw, '<f4').astype(np.float64)
    elif bits == 8:
        x = (np.frombuffer(raw, np.uint8).astype(np.float64) - 128) / 128
    else:
        x = np.frombuffer(raw[:len(raw) // 2 * 2], '<i2').astype(np.float64) / 32768
    return x[:len(x) // channels * channels].reshape(-1, channels), rate


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def write_midi(path, events):
    """events: (ms, status bytes); one track at one tick per millisecond."""
    track, now = bytearray(vlq(0) + b'\xff\x51\x03' + (1000000).to_bytes(3, 'big')), 0
    for ms, msg in sorted(events, key=lambda e: e[0]):
        track += vlq(ms - now) + bytes(msg)
        now = ms
    track += vlq(0) + b'\xff\x2f\x00'
    with open(path, 'wb') as f:
        f.write(b'MThd' + struct.pack('>IHHH', 6, 0, 1, 1000) + b'MTrk' + struct.pack('>I', len(track)) + track)


# ---- rendering -------------------------------------------------------------

class Renderer:
    def __init__(self, build, rsrc, work):
        self.tool = os.path.join(build, 'tools', 'render_audio')
        self.rsrc, self.work = rsrc, work

    def run(self, args, name):
        out = os.path.join(self.work, name)
        r = subprocess.run([self.tool, '--rsrc', self.rsrc] + args + ['--out', out],
                           capture_output=True, text=True, check=True)
        return out, r.stdout

    def song(self, sid):
        wav, text = self.run(['--song', str(sid), '--seconds', str(SECONDS), '--events', '--voices'], f'song{sid}.wav')
        events, steals, busy = [], [], 0.0
        for line in text.splitlines():
            w = line.split()
            if w[0] == 'steal':
                steals.append(float(w[4]))
            elif w[0] == 'dropped':
                steals.append(0.0)
            elif w[0] == 'busy':
                busy = float(w[1])
            else:
                events.append((int(w[0]), w[1], int(w[2]), int(w[3]), int(w[4])))
        return read_wav(wav)[0], events, steals, busy

    def midi(self, events, name, seconds):
        path = os.path.join(self.work, name + '.mid')
        write_midi(path, events)
        return read_wav(self.run(['--midi', path, '--seconds', str(seconds)], name + '.wav')[0])[0]

    def sound(self, sid):
        """Samples, rate and the header: base note, loop start and end."""
        wav, text = self.run(['--sound', str(sid), '--info'], f'sound{sid}.wav')
        w = text.split()
        x, rate = read_wav(wav)
        return x[:, 0], rate, int(w[3]), int(w[5]), int(w[6])


STATUS = {'note_off': 0x80, 'note_on': 0x90, 'controller': 0xB0, 'program': 0xC0, 'pitch_bend': 0xE0}


def midi_events(events, keep_notes=None, general_midi=False):
    """The dispatched events as MIDI messages; keep_notes: channels whose
    notes stay (all when None); general_midi: programs and drum channels
    mapped for a General MIDI synthesizer."""
    out = []
    for ms, kind, ch, d1, d2 in events:
        if kind not in STATUS:
            continue
        if kind in ('note_on', 'note_off') and keep_notes is not None and ch not in keep_notes:
            continue
        if general_midi:
            if ch >= 9:
                if kind not in ('note_on', 'note_off'):
                    continue
                ch = 9
            elif kind == 'program':
                d1 = GM_PROGRAM.get(ROLE_OF_PROGRAM.get(d1, 'lead'), 0)
        msg = [STATUS[kind] | ch, d1] + ([] if kind == 'program' else [d2])
        out.append((ms, msg))
    return out


# ---- measures --------------------------------------------------------------

def k_weighted_power(x, rate):
    """|H|^2 of the BS.1770 pre-filter (shelf and high-pass) applied in the
    frequency domain; x is (frames, channels)."""
    n = 1 << int(math.ceil(math.log2(len(x) + rate // 10)))
    f = np.fft.rfftfreq(n, 1 / rate)
    z = np.exp(-2j * np.pi * f / rate)

    def biquad(b, a):
        return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    a_ = 10 ** (4.0 / 40)
    w0 = 2 * math.pi * 1500 / rate
    al = math.sin(w0) / (2 / math.sqrt(2))
    c = math.cos(w0)
    shelf = biquad([a_ * ((a_ + 1) + (a_ - 1) * c + 2 * math.sqrt(a_) * al), -2 * a_ * ((a_ - 1) + (a_ + 1) * c),
                    a_ * ((a_ + 1) + (a_ - 1) * c - 2 * math.sqrt(a_) * al)],
                   [(a_ + 1) - (a_ - 1) * c + 2 * math.sqrt(a_) * al, 2 * ((a_ - 1) - (a_ + 1) * c),
                    (a_ + 1) - (a_ - 1) * c - 2 * math.sqrt(a_) * al])
    w0 = 2 * math.pi * 38 / rate
    al, c = math.sin(w0) / (2 * 0.5), math.cos(w0)
    high = biquad([(1 + c) / 2, -(1 + c), (1 + c) / 2], [1 + al, -2 * c, 1 - al])
    y = np.fft.irfft(np.fft.rfft(x, n, axis=0) * (shelf * high)[:, None], n, axis=0)[:len(x)]
    return (y * y).sum(axis=1)


def loudness(x, rate):
    """Integrated loudness, LUFS; a sound shorter than one 400 ms block is
    one block."""
    x = x.reshape(len(x), -1)
    p = k_weighted_power(x, rate)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(p) <= block:
        return -0.691 + db(p.mean())
    c = np.concatenate([[0], np.cumsum(p)])
    starts = np.arange(0, len(p) - block + 1, hop)
    z = (c[starts + block] - c[starts]) / block
    z = z[-0.691 + 10 * np.log10(z + 1e-30) > -70]
    if len(z) == 0:
        return -100.0
    z = z[-0.691 + 10 * np.log10(z + 1e-30) > -0.691 + db(z.mean()) - 10]
    return -0.691 + db(z.mean())


def blackman_harris(n):
    t = 2 * np.pi * np.arange(n) / n
    return 0.35875 - 0.48829 * np.cos(t) + 0.14128 * np.cos(2 * t) - 0.01168 * np.cos(3 * t)


def harmonic_mask(f, f0):
    k = np.maximum(np.round(f / f0), 1)
    return np.abs(f - k * f0) <= np.maximum(2.5, 0.015 * f0)


def harmonic_figures(x, rate, f0, window=True):
    """Non-harmonic / harmonic energy (dB) and the worst non-harmonic line
    against the fundamental (dBc)."""
    if window:
        spec = np.abs(np.fft.rfft(x * blackman_harris(len(x)), 4 * len(x))) ** 2
        f = np.fft.rfftfreq(4 * len(x), 1 / rate)
    else:
        spec = np.abs(np.fft.rfft(x)) ** 2
        f = np.fft.rfftfreq(len(x), 1 / rate)
    audible = f >= 20
    harm = harmonic_mask(f, f0) & audible
    other = ~harmonic_mask(f, f0) & audible
    fundamental = spec[harm & (f < 1.5 * f0)].max()
    return db(spec[other].sum()) - db(spec[harm].sum()), db(spec[other].max()) - db(fundamental)


def note_hz(key):
    return 440 * 2 ** ((key - 69) / 12)


def single_notes(r, role):
    worst_ratio, worst_line = -200.0, -200.0
    for key in NOTE_KEYS:
        events = [(0, [0xC0, SAMPLES[role]]), (0, [0x90, key, 127]), (3000, [0x80, key, 64])]
        x = r.midi(events, f'note-{role}-{key}', 3.0).mean(axis=1)
        ratio, line = harmonic_figures(x[int(0.6 * 44100):int(2.9 * 44100)], 44100, note_hz(key))
        worst_ratio, worst_line = max(worst_ratio, ratio), max(worst_line, line)
    return worst_ratio, worst_line


def loop_figures(x, rate, base, start, end):
    """The loop alone, one period of it as the synthesizer repeats it: its
    harmonic ratio, and how steady its fundamental is (± dB over its cycles,
    sidebands within half an octave of it in dBc)."""
    loop = x[start:end + 1]
    f0 = note_hz(base)
    ratio, _ = harmonic_figures(loop, rate, f0, window=False)
    spec = np.abs(np.fft.rfft(loop)) ** 2
    f = np.fft.rfftfreq(len(loop), 1 / rate)
    near = (f > 0.5 * f0) & (f < 1.5 * f0)
    side = db(spec[near & ~harmonic_mask(f, f0)].max(initial=1e-30)) - db(spec[near & harmonic_mask(f, f0)].max())
    cycles = max(1, int(round(len(loop) * f0 / rate)))
    amps = []
    for j in range(cycles):
        a, b = int(round(j * len(loop) / cycles)), int(round((j + 1) * len(loop) / cycles))
        t = np.arange(a, b) / rate
        amps.append(abs((loop[a:b] * np.exp(-2j * np.pi * f0 * t)).sum()) * 2 / (b - a))
    swing = 10 * math.log10(max(amps) / max(min(amps), 1e-12))
    return ratio, swing, side


def tail_snr(x, rate):
    """Worst signal-to-noise ratio of 20 ms windows from the loudest on,
    while the sound is audible; a window next to silence is a fade."""
    n = int(round(0.02 * rate))
    windows = len(x) // n
    if windows < 3:
        return 99.0
    rms = np.sqrt(((x[:windows * n] - x.mean()).reshape(windows, n) ** 2).mean(axis=1))
    noise = (1 / 128) / math.sqrt(12)          # rounding to one step, RMS
    audible = rms >= 0.5 / 128
    worst = 99.0
    for i in range(max(1, int(np.argmax(rms))), windows - 1):
        if audible[i - 1] and audible[i] and audible[i + 1]:
            worst = min(worst, 20 * math.log10(rms[i] / noise))
    return worst


def edge_steps(x, looped):
    """How far from silence, in 8-bit steps, the first sample (and the last
    of a sound that is not looped) lies."""
    steps = [abs(x[0]) * 128] + ([] if looped else [abs(x[-1]) * 128])
    return max(steps)


def slide_and_volume_steps(events):
    """The largest pitch-bend step (cents) and gap (ms) within slides, and
    the largest step of a channel's volume law (dB)."""
    bend_step, bend_gap, vol_step = 0.0, 0.0, 0.0
    last_bend, note_at = {}, set()
    vol, expr, gain_at = {}, {}, {}
    for ms, kind, ch, d1, d2 in events:
        if kind == 'note_on' and d2:
            note_at.add((ms, ch))
        if kind == 'pitch_bend':
            value = d2 * 128 + d1
            if ch in last_bend:
                t, v = last_bend[ch]
                cents = abs(value - v) / 8192 * 200
                starts_a_note = (ms, ch) in note_at or v == 8192
                if not starts_a_note:
                    bend_step = max(bend_step, cents)
                    bend_gap = max(bend_gap, ms - t)
            last_bend[ch] = (ms, value)
        if kind == 'controller' and d1 in (7, 11, 121):
            if d1 == 121:
                vol[ch], expr[ch] = 16383, 16383
            elif d1 == 7:
                vol[ch] = (d2 << 7) | (vol.get(ch, 16383) & 0x7F)
            else:
                expr[ch] = (d2 << 7) | (expr.get(ch, 16383) & 0x7F)
            g = 60 * math.log10(max(vol.get(ch, 16383) * expr.get(ch, 16383), 1) / 16383 ** 2)
            gain_at.setdefault(ch, []).append((ms, g))
    for ch, steps in gain_at.items():
        settled = {}
        for ms, g in steps:
            settled[ms] = g                    # one block applies all of one millisecond
        values = [settled[t] for t in sorted(settled)]
        for a, b in zip(values, values[1:]):
            vol_step = max(vol_step, abs(b - a))
    return bend_step, bend_gap, vol_step


def band_fractions(x, rate):
    """Shares of the energy below 250 Hz, 250 Hz-4 kHz, above 8 and 12 kHz."""
    spec = np.abs(np.fft.rfft(x.mean(axis=1))) ** 2
    f = np.fft.rfftfreq(len(x), 1 / rate)
    spec[f < 20] = 0
    total = spec.sum()
    return [spec[(f >= lo) & (f < hi)].sum() / total for lo, hi in
            ((0, 250), (250, 4000), (8000, 1e9), (12000, 1e9))]


def reference_song(events, work, sid):
    """fluidsynth playing the song: its first SECONDS of raw 16-bit stereo,
    read from its output (its player does not stop at the file's end)."""
    mid = os.path.join(work, f'ref{sid}.mid')
    write_midi(mid, midi_events(events, general_midi=True))
    need = int(SECONDS * 44100) * 4
    p = subprocess.Popen(['fluidsynth', '-ni', '-q', '-g', '0.5', '-r', '44100', '-T', 'raw', '-O', 's16',
                          '-F', '-', SOUND_FONT, mid], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    raw = p.stdout.read(need)
    p.kill()
    p.wait()
    return np.frombuffer(raw[:len(raw) // 4 * 4], '<i2').astype(np.float64).reshape(-1, 2) / 32768


def measure(r, work, reference):
    m = {}
    # Instruments' samples.
    samples = {role: r.sound(SAMPLE_BASE + prog) for role, prog in SAMPLES.items()}
    for role in LOOPED:
        m[f'notes {role}'] = single_notes(r, role)
        x, rate, base, start, end = samples[role]
        m[f'loop {role}'] = loop_figures(x, rate, base, start, end)
    edges, dc, snr = {}, {}, {}
    for role, (x, rate, base, start, end) in samples.items():
        looped = end > start + 63
        edges[role] = edge_steps(x, looped)
        dc[role] = (x[start:end + 1] if looped else x).mean()
        if not looped:
            snr[role] = tail_snr(x, rate)
    # Effects.
    fx = {}
    for sid in EFFECTS:
        x, rate, _, _, _ = r.sound(sid)
        fx[sid] = x
        edges[sid] = edge_steps(x, False)
        dc[sid] = x.mean()
        snr[sid] = tail_snr(x, rate)
        m[f'lufs {sid}'] = loudness(x, rate)
    m['effect peak'] = max(np.abs(x).max() for x in fx.values()) * EFFECT_GAIN
    # Songs.
    song_peak = 0.0
    for sid in SONGS:
        x, events, steals, busy = r.song(sid)
        song_peak = max(song_peak, np.abs(x).max())
        dc[f'song {sid}'] = np.abs(x.mean(axis=0)).max()
        m[f'lufs song {sid}'] = loudness(x, 44100)
        m[f'bands {sid}'] = band_fractions(x, 44100)
        if reference:
            m[f'ref bands {sid}'] = band_fractions(reference_song(events, work, sid), 44100)
        m[f'steals {sid}'] = (len(steals), sum(1 for s in steals if s > -60), max(steals, default=-200.0), busy)
        stems = {}
        for name, ch in (('melody', CH_MELODY), ('bass', CH_BASS), ('kick', CH_KICK), ('hihat', CH_HAT)):
            if any(e[1] == 'note_on' and e[2] == ch for e in events):
                stems[name] = loudness(r.midi(midi_events(events, {ch}), f'stem{sid}-{name}', SECONDS), 44100)
        m[f'melody-bass {sid}'] = stems['melody'] - stems['bass']
        if 'hihat' in stems:
            m[f'hihat-kick {sid}'] = stems['hihat'] - stems['kick']
        m[f'slides {sid}'] = slide_and_volume_steps(events)
    m['song+effect peak'] = 20 * math.log10(song_peak + m['effect peak'])
    m['edges'], m['dc'], m['snr'] = edges, dc, snr
    return m


def span(values, fmt='{:.1f}'):
    values = list(values)
    lo, hi = min(values), max(values)
    return fmt.format(lo) if fmt.format(lo) == fmt.format(hi) else fmt.format(lo) + '…' + fmt.format(hi)


def rows(m, reference):
    """(measure, figure, target, holds) for each row of the table."""
    out = []
    for what, pick, limit, target in (
            ('non-harmonic ÷ harmonic energy of notes C3–C6, dB', lambda r: m[f'notes {r}'][0], -40, '≤ −40'),
            ('worst inharmonic line of notes C3–C6, dBc', lambda r: m[f'notes {r}'][1], -50, '≤ −50'),
            ('non-harmonic ÷ harmonic energy of the loop alone, dB', lambda r: m[f'loop {r}'][0], -45, '≤ −45')):
        figures = [pick(r) for r in LOOPED]
        out.append((what + ' (lead / strings / brass)', ' / '.join(f'{v:.1f}' for v in figures), target,
                    max(figures) <= limit))
    bands = [m[f'bands {s}'] for s in SONGS]
    out.append(('song energy below 250 Hz / 250 Hz–4 kHz, %', span([b[0] * 100 for b in bands], '{:.0f}') + ' / ' +
                span([b[1] * 100 for b in bands], '{:.0f}'), '≤ 50 / ≥ 45',
                all(b[0] <= 0.5 and b[1] >= 0.45 for b in bands)))
    if reference:
        refs = [m[f'ref bands {s}'] for s in SONGS]
        out.append(('reference: below 250 Hz / 250 Hz–4 kHz, %', span([b[0] * 100 for b in refs], '{:.0f}') + ' / ' +
                    span([b[1] * 100 for b in refs], '{:.0f}'), '', True))
        above8 = [b[2] / max(rf[2], 1e-12) for b, rf in zip(bands, refs)]
        above12 = [b[3] / max(rf[3], 1e-12) for b, rf in zip(bands, refs)]
        out.append(('song energy above 8 kHz and above 12 kHz, × the reference',
                    span(above8, '{:.2f}') + ' and ' + span(above12, '{:.2f}'), '≤ 2 and ≤ 3',
                    max(above8) <= 2 and max(above12) <= 3))
    mb = [m[f'melody-bass {s}'] for s in SONGS]
    hk = [m[f'hihat-kick {s}'] for s in SONGS if f'hihat-kick {s}' in m]
    out.append(('melody against bass; hi-hat against kick, dB', span(mb) + '; ' + span(hk), '≥ −2; ≥ −10',
                min(mb) >= -2 and min(hk) >= -10))
    lufs = [m[f'lufs song {s}'] for s in SONGS]
    out.append(('song loudness, LUFS', span(lufs), '−20 ± 1', all(abs(v + 20) <= 1 for v in lufs)))
    weapons, voices = [m[f'lufs {s}'] for s in WEAPONS], [m[f'lufs {s}'] for s in VOICES]
    others = [m[f'lufs {s}'] for s in EFFECTS if s not in WEAPONS and s not in VOICES]
    out.append(('effects\' loudness: weapons / voices (others), LUFS',
                span(weapons) + ' / ' + span(voices) + f' ({span(others)})', '−14 ± 2 / −16 ± 2',
                all(abs(v + 14) <= 2 for v in weapons) and all(abs(v + 16) <= 2 for v in voices)))
    out.append(('peak of a song plus one effect, dBFS', f'{m["song+effect peak"]:.1f}', '≤ −1',
                m['song+effect peak'] <= -1))
    edges = m['edges']
    worst = max(edges, key=edges.get)
    out.append(('first and last sample of every sample and effect, steps from silence',
                f'{edges[worst]:.0f} (worst: {worst})', '≤ 1', edges[worst] <= 1))
    steals = [m[f'steals {s}'] for s in SONGS]
    out.append(('note-ons that steal a sounding voice, per 30 s: all / louder than −60 dBFS; loudest, dBFS',
                span([s[0] for s in steals], '{:.0f}') + ' / ' + span([s[1] for s in steals], '{:.0f}') + '; ' +
                f'{max(s[2] for s in steals):.0f}', 'none louder than −60', all(s[1] == 0 for s in steals)))
    out.append(('share of time with all 8 voices busy, %', span([s[3] * 100 for s in steals], '{:.2f}'), '≤ 1',
                all(s[3] <= 0.01 for s in steals)))
    _, swing, side = m['loop brass']
    out.append(('brass fundamental within one loop: swing ± dB; sidebands dBc', f'±{swing / 2:.2f}; {side:.1f}',
                '±0.5; ≤ −50', swing / 2 <= 0.5 and side <= -50))
    dc = m['dc']
    worst = max(dc, key=lambda k: abs(dc[k]))
    out.append(('DC of samples, effects and songs', f'{dc[worst]:+.4f} (worst: {worst})', '≤ 0.001',
                abs(dc[worst]) <= 0.001))
    snr = m['snr']
    worst = min(snr, key=snr.get)
    out.append(('signal-to-noise of 8-bit tails while audible, dB', f'{snr[worst]:.1f} (worst: {worst})', '≥ 30',
                snr[worst] >= 30))
    slides = [m[f'slides {s}'] for s in SONGS]
    out.append(('pitch slides: largest step, cents; longest gap, ms; volume step, dB',
                f'{max(s[0] for s in slides):.1f}; {max(s[1] for s in slides):.0f}; {max(s[2] for s in slides):.2f}',
                '≤ 10; ≤ 5; ≤ 0.5', all(s[0] <= 10 and s[1] <= 5 and s[2] <= 0.5 for s in slides)))
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--build', required=True, help='the build tree holding tools/render_audio')
    p.add_argument('--rsrc', help='the main resource file (default BUILD/StahlKeep.bin)')
    p.add_argument('--work', help='where renders go (default a temporary folder)')
    p.add_argument('--reference', action='store_true', help='render the fluidsynth reference too')
    p.add_argument('--check', action='store_true', help='exit 1 when a target does not hold')
    a = p.parse_args()
    rsrc = a.rsrc or os.path.join(a.build, 'StahlKeep.bin')
    with tempfile.TemporaryDirectory() as temp:
        work = a.work or temp
        os.makedirs(work, exist_ok=True)
        m = measure(Renderer(a.build, rsrc, work), work, a.reference)
    table = rows(m, a.reference)
    print('| measure | figure | target | holds |\n|---|---|---|---|')
    for what, figure, target, holds in table:
        print(f'| {what} | {figure} | {target} | {"yes" if holds else "NO"} |')
    failed = [row[0] for row in table if not row[3]]
    if a.check and failed:
        print('targets missed: ' + '; '.join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())

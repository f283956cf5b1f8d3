"""Synthesised sound effects and music: pure Python, fixed seeds, WAV or MP3 through lame."""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100
TAU = 2 * math.pi


def silence(sec):
    return [0.0] * int(sec * RATE)


def mix_into(buf, src, at=0.0, gain=1.0):
    i0 = int(at * RATE)
    need = i0 + len(src)
    if need > len(buf):
        buf.extend([0.0] * (need - len(buf)))
    for i, v in enumerate(src):
        buf[i0 + i] += v * gain
    return buf


def env_adsr(n, a=0.005, d=0.05, s=0.7, r=0.1):
    out = []
    na, nd, nr = int(a * RATE), int(d * RATE), int(r * RATE)
    for i in range(n):
        if i < na:
            e = i / max(1, na)
        elif i < na + nd:
            e = 1 - (1 - s) * (i - na) / max(1, nd)
        else:
            e = s
        if i > n - nr:
            e *= max(0.0, (n - i) / max(1, nr))
        out.append(e)
    return out


def tone(freq, sec, wave_="sine", vol=0.5, a=0.005, d=0.05, s=0.7, r=0.08, bend=0.0, vib=0.0):
    n = int(sec * RATE)
    env = env_adsr(n, a, d, s, r)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + bend * t / max(sec, 1e-6)) * (1 + vib * math.sin(TAU * 5.5 * t))
        ph += TAU * f / RATE
        if wave_ == "sine":
            v = math.sin(ph)
        elif wave_ == "tri":
            v = 2 / math.pi * math.asin(math.sin(ph))
        elif wave_ == "square":
            v = 0.6 if math.sin(ph) >= 0 else -0.6
        elif wave_ == "bell":
            v = math.sin(ph) + 0.45 * math.sin(2.76 * ph) * math.exp(-t * 6) + 0.25 * math.sin(5.4 * ph) * math.exp(-t * 10)
            v *= 0.6
        else:  # soft "piano": sine with a decaying second harmonic
            v = math.sin(ph) + 0.3 * math.sin(2 * ph) * math.exp(-t * 4)
            v *= 0.8
        out.append(v * env[i] * vol)
    return out


def pluck(freq, sec, vol=0.5, decay=6.0, wave_="piano"):
    n = int(sec * RATE)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        ph += TAU * freq / RATE
        if wave_ == "bell":
            v = math.sin(ph) + 0.4 * math.sin(2.76 * ph) * math.exp(-t * 5)
        else:
            v = math.sin(ph) + 0.35 * math.sin(2 * ph) * math.exp(-t * 3) + 0.1 * math.sin(3 * ph) * math.exp(-t * 6)
        a = min(1.0, i / (0.004 * RATE))
        out.append(v * a * math.exp(-t * decay) * vol * 0.7)
    return out


def noise(sec, seed, vol=0.5, lowpass=0.2, env=None):
    rnd = random.Random(seed)
    n = int(sec * RATE)
    out = []
    y = 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        y += lowpass * (x - y)
        e = env(i / RATE) if env else 1.0
        out.append(y * vol * e)
    return out


def note(name):
    """Frequency of a note like 'C5' or 'F#4'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    octave = int(name[-1])
    semi = names[name[:-1]] + (octave - 4) * 12
    return 440.0 * 2 ** (semi / 12)


def normalise(buf, peak=0.85):
    m = max(1e-9, max(abs(v) for v in buf))
    g = peak / m
    return [v * g for v in buf]


def fade_edges(buf, sec=0.01):
    n = int(sec * RATE)
    for i in range(min(n, len(buf))):
        buf[i] *= i / n
        buf[-1 - i] *= i / n
    return buf


# -- the effects -----------------------------------------------------------------
def s_click():
    b = tone(1400, 0.05, "sine", 0.6, a=0.001, d=0.02, s=0.3, r=0.03, bend=-0.4)
    mix_into(b, noise(0.02, 1, 0.3, 0.5), 0)
    return b


def s_readygo():
    b = []
    for i, t in enumerate((0.0, 0.45)):
        mix_into(b, tone(note("A5"), 0.18, "tri", 0.5, r=0.06), t)
    for f in ("C5", "E5", "G5", "C6"):
        mix_into(b, tone(note(f), 0.55, "tri", 0.32, r=0.25), 0.95)
    mix_into(b, silence(0.1), 1.5)
    return b


def s_timeout():
    b = tone(note("E5"), 0.7, "tri", 0.6, r=0.2, bend=-0.45)
    mix_into(b, tone(note("B4"), 0.7, "sine", 0.3, r=0.2, bend=-0.45), 0.05)
    return b


def s_brush():
    def env(t):
        return math.sin(math.pi * min(1.0, t / 0.18)) ** 2
    b = noise(0.18, 7, 0.7, 0.35, env)
    mix_into(b, noise(0.14, 8, 0.5, 0.6, lambda t: math.sin(math.pi * min(1, t / 0.14))), 0.02)
    return b


def s_wrong():
    b = tone(196, 0.16, "square", 0.35, r=0.04)
    mix_into(b, tone(147, 0.28, "square", 0.35, r=0.1), 0.17)
    return b


def s_right():
    b = pluck(note("E5"), 0.3, 0.6, 7)
    mix_into(b, pluck(note("A5"), 0.5, 0.6, 5), 0.1)
    return b


def s_countdown():
    return tone(note("A5"), 0.22, "sine", 0.6, r=0.12)


def s_title():
    b = noise(0.35, 11, 0.25, 0.15, lambda t: math.sin(math.pi * min(1, t / 0.35)))
    for i, f in enumerate(("G5", "C6", "E6")):
        mix_into(b, pluck(note(f), 0.5, 0.4, 6, "bell"), 0.2 + i * 0.07)
    return b


def s_oops():
    b = tone(620, 0.35, "tri", 0.55, a=0.01, r=0.12, bend=-0.55, vib=0.02)
    mix_into(b, noise(0.08, 12, 0.3, 0.3), 0.28)
    return b


def s_car():
    # a car passing from left to right: engine hum with a doppler drop and a swell of road noise
    sec = 1.3
    n = int(sec * RATE)
    rnd = random.Random(5)
    out = []
    ph = 0.0
    y = 0.0
    for i in range(n):
        t = i / RATE
        near = math.exp(-((t - 0.6) / 0.32) ** 2)
        f = 110 * (1.12 if t < 0.6 else 0.9) + 12 * math.sin(TAU * 3 * t)
        ph += TAU * f / RATE
        hum = math.sin(ph) * 0.5 + 0.3 * math.sin(2 * ph) + 0.2 * (1 if math.sin(3 * ph) > 0 else -1)
        y += 0.08 * (rnd.uniform(-1, 1) - y)
        out.append((hum * 0.35 + y * 1.4) * (0.15 + near))
    return fade_edges(out, 0.05)


def s_number():
    # count-up ticking, played looping while the score counts
    b = []
    for i in range(4):
        mix_into(b, tone(1800 + 100 * (i % 2), 0.03, "sine", 0.4, a=0.001, d=0.01, s=0.4, r=0.015), i * 0.06)
    mix_into(b, silence(0.01), 0.23)
    return b


def s_fivestar():
    b = []
    seq = [("C5", 0.0), ("E5", 0.12), ("G5", 0.24), ("C6", 0.36)]
    for f, t in seq:
        mix_into(b, tone(note(f), 0.22, "tri", 0.4, r=0.08), t)
    for f in ("C5", "E5", "G5", "C6", "E6"):
        mix_into(b, tone(note(f), 1.0, "tri", 0.22, r=0.5, vib=0.004), 0.52)
    for i in range(6):
        mix_into(b, pluck(note("C7") * (1 + 0.06 * i), 0.3, 0.12, 9, "bell"), 0.6 + i * 0.09)
    return b


def s_star():
    b = pluck(note("E6"), 0.45, 0.5, 7, "bell")
    mix_into(b, pluck(note("B6"), 0.35, 0.3, 9, "bell"), 0.05)
    return b


def s_unlock():
    b = noise(0.05, 21, 0.4, 0.5)  # the latch
    mix_into(b, tone(2400, 0.03, "square", 0.2, r=0.01), 0.05)
    for i, f in enumerate(("G5", "B5", "D6", "G6")):
        mix_into(b, pluck(note(f), 0.6, 0.4, 5, "bell"), 0.12 + i * 0.08)
    return b


def s_tick():
    # one second of the last-seconds warning: tick ... tock
    b = tone(1000, 0.05, "sine", 0.6, a=0.001, d=0.02, s=0.3, r=0.03)
    mix_into(b, tone(750, 0.05, "sine", 0.5, a=0.001, d=0.02, s=0.3, r=0.03), 0.5)
    mix_into(b, silence(0.01), 0.99)
    return b


def s_alarm():
    # a ringing bell alarm clock
    b = []
    for k in range(3):
        for i in range(12):
            mix_into(b, tone(1320, 0.035, "bell", 0.5, a=0.001, d=0.01, s=0.8, r=0.01), k * 0.42 + i * 0.028)
    return b


def s_water():
    # running water with a few bubbles
    rnd = random.Random(33)
    b = noise(0.9, 31, 0.45, 0.25, lambda t: min(1, t / 0.08) * min(1, (0.9 - t) / 0.2))
    mix_into(b, noise(0.9, 32, 0.25, 0.6, lambda t: min(1, t / 0.08) * min(1, (0.9 - t) / 0.2)), 0)
    for i in range(7):
        f = rnd.uniform(500, 1100)
        mix_into(b, tone(f, 0.06, "sine", 0.2, a=0.002, r=0.03, bend=0.8), rnd.uniform(0.05, 0.75))
    return b


def s_vs_win():
    b = []
    for i, f in enumerate(("G4", "C5", "E5", "G5")):
        mix_into(b, tone(note(f), 0.18, "square", 0.22, r=0.06), i * 0.1)
    mix_into(b, tone(note("C6"), 0.5, "tri", 0.35, r=0.25), 0.4)
    return b


def s_vs_tune():
    b = []
    melody = ["C5", "E5", "G5", "E5", "F5", "A5", "G5", "-", "E5", "G5", "C6", "G5", "A5", "F5", "C5", "-"]
    for i, f in enumerate(melody):
        if f != "-":
            mix_into(b, tone(note(f), 0.2, "square", 0.16, r=0.06), i * 0.18)
        if i % 2 == 0:
            mix_into(b, pluck(note("C3") if i < 8 else note("F3"), 0.3, 0.4, 6), i * 0.18)
    return b


def s_music():
    """A gentle looping tune: 16 bars of 4 beats at 88 bpm, soft piano over a pad and light bass."""
    bpm = 88
    beat = 60 / bpm
    chords = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")] * 2 + \
             [("F3", "A3", "C4"), ("G3", "B3", "D4"), ("E3", "G3", "C4"), ("A3", "C4", "E4")] + \
             [("F3", "A3", "C4"), ("G3", "B3", "D4"), ("C4", "E4", "G4"), ("C4", "E4", "G4")]
    melody = ["E5", "G5", "C6", "G5", "C5", "E5", "A5", "E5", "A4", "C5", "F5", "A5", "B4", "D5", "G5", "D5",
              "G5", "E5", "D5", "C5", "A4", "C5", "E5", "-", "F5", "A5", "C6", "A5", "G5", "F5", "D5", "B4",
              "A4", "C5", "F5", "C5", "B4", "D5", "G5", "F5", "E5", "G5", "C6", "E5", "C5", "-", "-", "-"]
    total = len(chords) * 4 * beat
    b = [0.0] * int(total * RATE)
    for bar, ch in enumerate(chords):
        t0 = bar * 4 * beat
        for f in ch:
            mix_into(b, tone(note(f), 4 * beat, "sine", 0.07, a=0.4, d=0.5, s=0.8, r=0.6), t0)
        root = note(ch[0]) / 2
        mix_into(b, pluck(root, 1.6 * beat, 0.3, 2.5), t0)
        mix_into(b, pluck(root * 1.5, 1.2 * beat, 0.18, 3), t0 + 2 * beat)
    step = (len(chords) * 4 * beat) / len(melody)
    for i, f in enumerate(melody):
        if f != "-":
            mix_into(b, pluck(note(f), 2.2 * step, 0.32, 3.2), i * step)
    b = b[:int(total * RATE)]
    return b


EFFECTS = {
    "click": s_click, "readygo": s_readygo, "timeout": s_timeout, "brush": s_brush, "wrong": s_wrong,
    "right": s_right, "countdown": s_countdown, "title": s_title, "oops": s_oops, "car": s_car,
    "number": s_number, "fivestar": s_fivestar, "star": s_star, "unlock": s_unlock, "tick": s_tick,
    "alarm": s_alarm, "water": s_water, "vs_win": s_vs_win, "vs_tune": s_vs_tune, "music": s_music,
}


def write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(v * 32767)))) for v in buf))


def render(kind, path, peak=0.85):
    buf = EFFECTS[kind]()
    buf = normalise(buf, peak)
    if path.endswith(".wav"):
        write_wav(path, buf)
        return
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in.wav")
        write_wav(src, buf)
        bitrate = "96" if kind == "music" else "64"
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", bitrate, "--cbr", "--noreplaygain", src, path],
                       check=True)

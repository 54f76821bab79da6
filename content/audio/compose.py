#!/usr/bin/env python3
"""Writes the notes of Quiltora's music and sounds as General MIDI files.

    compose.py OUT_DIR

One file per clip: MainMusic.mid (a calm loop), LevelComplete.mid,
ButtonClick.mid, OpenPopup.mid. PageSwipe is a breath of noise made by
build.sh with SoX. Every note is ours; nothing is sampled from other music.
"""
import os
import struct
import sys

TICKS = 480  # per quarter note


def var_len(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


class Track:
    def __init__(self, channel, program, volume=100, pan=64, reverb=70, chorus=20):
        self.channel = channel
        self.events = []  # (tick, order, bytes)
        c = channel
        self.at(0, bytes([0xC0 | c, program]))
        self.at(0, bytes([0xB0 | c, 7, volume]))
        self.at(0, bytes([0xB0 | c, 10, pan]))
        self.at(0, bytes([0xB0 | c, 91, reverb]))
        self.at(0, bytes([0xB0 | c, 93, chorus]))

    def at(self, tick, data, order=1):
        self.events.append((int(tick), order, data))

    def note(self, start_beats, length_beats, pitch, velocity):
        on = start_beats * TICKS
        off = (start_beats + length_beats) * TICKS
        self.at(on, bytes([0x90 | self.channel, pitch, velocity]), 1)
        self.at(off, bytes([0x80 | self.channel, pitch, 0]), 0)

    def encode(self, end_beats):
        self.at(end_beats * TICKS, b"\xff\x2f\x00", 2)
        data = b""
        last = 0
        for tick, _, ev in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += var_len(tick - last) + ev
            last = tick
        return b"MTrk" + struct.pack(">I", len(data)) + data


def write_midi(path, tracks, end_beats, bpm):
    tempo = Track(0, 0)
    tempo.events = []
    tempo.at(0, b"\xff\x51\x03" + struct.pack(">I", int(60_000_000 / bpm))[1:])
    chunks = [tempo.encode(end_beats)] + [t.encode(end_beats) for t in tracks]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS)
    with open(path, "wb") as f:
        f.write(header + b"".join(chunks))


# Pitches.
def n(name):
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    base = names[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    elif rest.startswith("#"):
        base += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + base


# General MIDI programs (0-based).
HARP, CELESTA, MARIMBA, WARM_PAD, STRINGS, ELECTRIC_PIANO, FRETLESS = 46, 8, 12, 89, 48, 4, 35


def main_music(path):
    """Sixteen bars at 68 bpm in F major: a soft harp melody over a warm pad,
    felt-piano arpeggios and a low bass; the last bar leads back to the first."""
    bpm = 68
    bars = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C", "Dm", "Bb", "F", "C", "Bb", "C", "F", "C"]
    chords = {
        "F": ["F3", "A3", "C4"], "Dm": ["D3", "F3", "A3"], "Bb": ["Bb2", "D3", "F3"],
        "C": ["C3", "E3", "G3"], "Am": ["A2", "C3", "E3"],
    }
    roots = {"F": "F2", "Dm": "D2", "Bb": "Bb1", "C": "C2", "Am": "A1"}
    pad = Track(1, WARM_PAD, volume=70, reverb=90)
    keys = Track(2, ELECTRIC_PIANO, volume=72, pan=52, reverb=80)
    bass = Track(3, FRETLESS, volume=70, reverb=40)
    melody = Track(4, HARP, volume=96, pan=76, reverb=90)
    for i, chord in enumerate(bars):
        t = i * 4
        for p in chords[chord]:
            pad.note(t, 4, n(p) + 12, 46)
        # A slow broken chord, two notes a beat, rising then settling.
        arp = [chords[chord][0], chords[chord][1], chords[chord][2], chords[chord][1]]
        for k in range(8):
            p = n(arp[k % 4]) + 12
            keys.note(t + k * 0.5, 0.9, p, 40 if k % 2 else 48)
        bass.note(t, 2.8, n(roots[chord]) + 12, 58)
        bass.note(t + 3, 1, n(roots[chord]) + 19, 44)
    # The tune: F major pentatonic, long notes, lots of air.
    tune = [
        # bar, beat, length, pitch, velocity
        (0, 0, 1.5, "C5", 62), (0, 1.5, 0.5, "D5", 54), (0, 2, 2, "F5", 64),
        (1, 0, 1, "A5", 60), (1, 1, 1, "G5", 54), (1, 2, 2, "F5", 58),
        (2, 0, 1.5, "D5", 58), (2, 1.5, 0.5, "F5", 52), (2, 2, 2, "D5", 56),
        (3, 0, 2, "C5", 58), (3, 2, 1, "E5", 50), (3, 3, 1, "G5", 54),
        (4, 0, 1.5, "A5", 64), (4, 1.5, 0.5, "G5", 54), (4, 2, 2, "F5", 60),
        (5, 0, 1, "E5", 56), (5, 1, 1, "C5", 52), (5, 2, 2, "A4", 54),
        (6, 0, 1.5, "Bb4", 54), (6, 1.5, 0.5, "D5", 52), (6, 2, 2, "F5", 58),
        (7, 0, 3, "G5", 56), (7, 3, 1, "E5", 48),
        (8, 0, 2, "F5", 58), (8, 2, 1, "A5", 56), (8, 3, 1, "D6", 52),
        (9, 0, 2, "C6", 58), (9, 2, 2, "Bb5", 52),
        (10, 0, 1.5, "A5", 58), (10, 1.5, 0.5, "G5", 50), (10, 2, 2, "F5", 56),
        (11, 0, 3, "G5", 54), (11, 3, 1, "C5", 46),
        (12, 0, 2, "D5", 54), (12, 2, 2, "F5", 56),
        (13, 0, 2, "E5", 52), (13, 2, 2, "G5", 54),
        (14, 0, 4, "F5", 56),
        (15, 0, 2, "E5", 44), (15, 2, 2, "C5", 40),
    ]
    for bar, beat, length, pitch, velocity in tune:
        melody.note(bar * 4 + beat, length, n(pitch), velocity)
    write_midi(path, [pad, keys, bass, melody], len(bars) * 4, bpm)
    return len(bars) * 4 * 60.0 / bpm


def level_complete(path):
    """A rising celesta and harp arpeggio settling on a soft F major chord."""
    bpm = 100
    celesta = Track(1, CELESTA, volume=100, reverb=100)
    harp = Track(2, HARP, volume=90, reverb=100)
    pad = Track(3, WARM_PAD, volume=60, reverb=100)
    for k, p in enumerate(["F4", "A4", "C5", "F5", "A5", "C6"]):
        harp.note(k * 0.25, 2.5 - k * 0.25, n(p), 60 + k * 3)
    for k, p in enumerate(["C6", "F6"]):
        celesta.note(1.5 + k * 0.5, 2.0, n(p), 58)
    for p in ["F3", "A3", "C4", "F4"]:
        pad.note(0.0, 3.5, n(p), 40)
    write_midi(path, [celesta, harp, pad], 4.5, bpm)


def button_click(path):
    """One soft, short marimba note."""
    marimba = Track(1, MARIMBA, volume=100, reverb=20, chorus=0)
    marimba.note(0, 0.12, n("A5"), 72)
    write_midi(path, [marimba], 0.6, 120)


def open_popup(path):
    """Two rising celesta notes, a small bright 'here I am'."""
    celesta = Track(1, CELESTA, volume=100, reverb=60)
    celesta.note(0, 0.4, n("C6"), 58)
    celesta.note(0.25, 0.8, n("F6"), 62)
    write_midi(path, [celesta], 1.6, 120)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seconds = main_music(os.path.join(out, "MainMusic.mid"))
    level_complete(os.path.join(out, "LevelComplete.mid"))
    button_click(os.path.join(out, "ButtonClick.mid"))
    open_popup(os.path.join(out, "OpenPopup.mid"))
    # The loop's exact length, for the renderer to cut at.
    with open(os.path.join(out, "MainMusic.length"), "w") as f:
        f.write(f"{seconds:.6f}\n")


if __name__ == "__main__":
    main()

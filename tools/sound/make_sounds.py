#!/usr/bin/env python3
"""Synthesises the game's sounds: mono 22050 Hz 16-bit WAVs under assets/Audio/.

Every sound is made from sine and square tones, seeded noise and simple envelopes, so the
files come out the same on every run.

Usage: tools/sound/make_sounds.py [--assets DIR]
"""
import argparse
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def envelope(i, count, attack=0.005, release=0.05):
    t = i / RATE
    remaining = (count - i) / RATE
    return min(1.0, t / attack if attack else 1.0, remaining / release if release else 1.0)


def tone(freq, seconds, volume=0.5, shape="sine", decay=0.0, slide=0.0):
    """A tone whose frequency moves by `slide` Hz per second and whose level falls by `decay` per second."""
    count = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / RATE
        phase += 2.0 * math.pi * max(20.0, freq + slide * t) / RATE
        wave_value = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.6
        out.append(wave_value * volume * envelope(i, count) * math.exp(-decay * t))
    return out


def noise(seconds, volume, decay, seed, smooth=0.0):
    """Seeded noise; `smooth` (0..1) low-passes it for a duller, deeper burst."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    last = 0.0
    out = []
    for i in range(count):
        last = last * smooth + rng.uniform(-1.0, 1.0) * (1.0 - smooth)
        out.append(last * volume * envelope(i, count, 0.001, 0.02) * math.exp(-decay * i / RATE))
    return out


def mix(*tracks):
    length = max(len(track) for track in tracks)
    return [sum(track[i] for track in tracks if i < len(track)) for i in range(length)]


def sequence(*parts):
    return [sample for part in parts for sample in part]


def growl(base, seconds, seed):
    """A dinosaur's snarl: a low buzzing tone shaken by slow noise."""
    rng = random.Random(seed)
    count = int(seconds * RATE)
    phase = 0.0
    wobble = 0.0
    out = []
    for i in range(count):
        wobble = wobble * 0.995 + rng.uniform(-1.0, 1.0) * 0.005
        phase += 2.0 * math.pi * base * (1.0 + 8.0 * wobble) / RATE
        buzz = math.sin(phase) + 0.5 * math.sin(2.0 * phase) + 0.25 * rng.uniform(-1.0, 1.0)
        out.append(buzz * 0.3 * envelope(i, count, 0.02, 0.1))
    return out


def sounds():
    return {
        "buy": sequence(tone(note(7), 0.06, 0.4, "square"), tone(note(14), 0.12, 0.4, "square", decay=8)),
        "win": sequence(*(tone(note(n), 0.12, 0.35, "square") for n in (3, 7, 10)), tone(note(15), 0.4, 0.35, "square", decay=3)),
        "loss": sequence(*(tone(note(n), 0.16, 0.35, "square") for n in (3, 2, 1)), tone(note(-2), 0.5, 0.35, "square", decay=2, slide=-40)),
        # A switch's tick, and the two-note ring of coins coming back for a sold unit.
        "click": mix(tone(note(24), 0.04, 0.35, "square", decay=60), noise(0.02, 0.25, 80, seed=30)),
        "sell": sequence(tone(note(19), 0.05, 0.35, "sine"), tone(note(26), 0.05, 0.35, "sine"),
                         mix(tone(note(31), 0.3, 0.3, "sine", decay=9), tone(note(38), 0.3, 0.12, "sine", decay=12))),
        "unlock": sequence(*(tone(note(n), 0.07, 0.3, "sine") for n in (12, 16, 19, 24)), tone(note(28), 0.35, 0.3, "sine", decay=4)),
        # Soldiers: rifle crack, shell thump, rocket whoosh, laser zap.
        "PersonAtt0": noise(0.18, 0.8, 25, seed=10),
        "PersonAtt1": mix(noise(0.3, 0.7, 12, seed=11, smooth=0.6), tone(90, 0.25, 0.5, decay=10, slide=-150)),
        "PersonAtt2": mix(noise(0.45, 0.6, 5, seed=12, smooth=0.85), tone(200, 0.45, 0.15, slide=-300)),
        "PersonAtt3": tone(1800, 0.22, 0.35, "square", decay=6, slide=-6000),
        # Dinosaurs: snap, bite, snarl and roar, deeper with size.
        "DinoAtt0": mix(noise(0.12, 0.6, 30, seed=20, smooth=0.3), tone(300, 0.12, 0.3, decay=20, slide=-900)),
        "DinoAtt1": mix(growl(110, 0.3, seed=21), noise(0.1, 0.5, 30, seed=22, smooth=0.4)),
        "DinoAtt2": growl(75, 0.45, seed=23),
        "DinoAtt3": mix(growl(50, 0.7, seed=24), noise(0.7, 0.3, 3, seed=25, smooth=0.9)),
        "bg": background(),
    }


def background():
    """Four bars of a bass line under a short melody; the loop point falls on a bar line."""
    beat = 0.25
    bass = sequence(*(tone(note(n - 24), beat * 2, 0.25, "sine") for n in (0, 0, 5, 5, 7, 7, 3, 3)))
    melody_notes = (12, 15, 19, 15, 17, 20, 24, 20, 19, 22, 26, 22, 15, 19, 22, 19)
    melody = sequence(*(tone(note(n), beat, 0.12, "square", decay=4) for n in melody_notes))
    return mix(bass, melody)


def write(path, samples):
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=str(Path(__file__).resolve().parents[2] / "assets"))
    folder = Path(parser.parse_args().assets) / "Audio"
    folder.mkdir(parents=True, exist_ok=True)
    for name, samples in sounds().items():
        write(folder / f"{name}.wav", samples)


if __name__ == "__main__":
    main()

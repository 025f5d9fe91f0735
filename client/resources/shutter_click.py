#!/usr/bin/env python3
"""Synthesises the camera shutter: two short damped noise bursts (the blades
opening and closing) over a low thump, written as a 16-bit mono WAV."""
import math
import random
import struct
import sys
import wave

RATE = 44100
LENGTH = 0.16  # seconds


def burst(t, start, decay, gain):
    if t < start:
        return 0.0
    return gain * math.exp(-(t - start) / decay)


def sample(t, noise):
    blades = noise * (burst(t, 0.0, 0.006, 0.9) + burst(t, 0.055, 0.009, 0.6))
    thump = burst(t, 0.0, 0.02, 0.5) * math.sin(2 * math.pi * 180 * t)
    return max(-1.0, min(1.0, blades + thump))


def main(path):
    rng = random.Random(7)  # the same click on every build
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        value = sample(i / RATE, rng.uniform(-1.0, 1.0))
        frames += struct.pack('<h', int(value * 32000))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main(sys.argv[1])

/*
 * Synthesises the game's sound effects from layered tones, noise and struck or plucked voices. A
 * clip function builds a Buffer, mixes further layers in at offsets in seconds, shapes the sum and
 * passes it to effect() with its name and level. The helpers at the top supply sweeps, rushes of
 * air, metal and clicks that several clips share. Clips that need randomness seed their own Rng
 * with a different number, so changing one leaves the others alone, but adding or moving a draw
 * inside a clip changes what follows it there. effects() gathers the results.
 */
#include "sfx.hpp"

#include <algorithm>
#include <cmath>

#include "instruments.hpp"

namespace sg {

namespace {

// A pitched sweep with a quick attack and exponential fall: jumps, zaps, blips.
Buffer riser(Wave wave, double fromHz, double toHz, double length, double tau) {
  // The sweep gets 80% of the length, so a 0.2 s call is given a 0.16 s glide. With fromHz above
  // toHz the same helper falls instead, as the shots use it.
  Buffer out = tone(length, wave, glide(fromHz, toHz, length * 0.8));
  filter(out, Pass::Low, steady(5000.0));
  applyGain(out, [tau](double t) { return attackDecay(t, 0.003, tau); });
  // A tau that is long against the length leaves the sound audible at its end, as in error() with
  // 0.2 against 0.13, and a hard stop there would click.
  fadeEdges(out, 0.0, 0.01);
  return out;
}

// Noise through a band-pass gliding between two centres: air rushing past.
Buffer whoosh(double length, double fromHz, double toHz, double q, double peakAt, Rng& rng) {
  Buffer out = noise(length, rng);
  filter(out, Pass::Band, glide(fromHz, toHz, length), q);
  applyGain(out, [=](double t) {
    // The rise is squared, so halfway to the peak the gain is only 0.25, and it reaches 1 at
    // peakAt. The fall is timed to a third of what remains. peakAt must stay below length, or that
    // time becomes zero or negative.
    return t < peakAt ? std::pow(t / peakAt, 2.0) : decay(t - peakAt, (length - peakAt) / 3.0);
  });
  return out;
}

// Struck heavy metal: inharmonic partials that die fast, plus the thud of the mass.
Buffer clank(double hz, double length, Rng& rng) {
  Buffer out = partials({{1.0, 0.6, 0.12}, {2.76, 0.5, 0.07}, {5.4, 0.35, 0.04}, {8.93, 0.25, 0.025},
                         {13.34, 0.15, 0.015}},
                        hz, length);
  // The thud is tied to hz, so a smaller piece of metal also sounds lighter: 160 Hz gives a drop
  // from 128 to 56 Hz, 230 Hz one from 184 to 80.5 Hz.
  mixInto(out, thump(hz * 0.8, hz * 0.35, 0.05, 0.06, length), 0, 0.9);
  mixInto(out, burst(0.05, 0.008, Pass::Band, 2800.0, 1.0, rng), 0, 0.5);
  return out;
}

// Sparse short clicks scattered over the buffer: fire pops, debris, crackle.
void scatterClicks(Buffer& out, int count, double until, double loudness, bool loop, Rng& rng) {
  for (int i = 0; i < count; ++i) {
    // The 1.8 power crowds one-shot clicks towards the start: a draw of 0.5 with until at 1.2
    // lands at about 0.34 s instead of 0.6 s. A loop keeps the even spread, since crowding would
    // be heard on each pass.
    const double at = std::pow(rng.uniform(), loop ? 1.0 : 1.8) * until;
    const Buffer click = burst(0.012, rng.range(0.0008, 0.003), Pass::Band, rng.range(1500.0, 5500.0), 1.4, rng);
    // Squaring the draw makes quiet clicks common and loud ones rare; 0.5 gives a quarter of the
    // loudness.
    const double gain = loudness * std::pow(rng.uniform(), 2.0);
    if (loop) {
      // A click that starts near the end of a loop carries on at its beginning instead of being
      // cut at the seam.
      mixWrapped(out, click, samples(at), gain);
    } else {
      mixInto(out, click, samples(at), gain);
    }
  }
}

// A chip-tune square softened by a bell an octave up: coins and cash.
Buffer chipBell(double hz, double length) {
  Buffer out = tone(length, Wave::Square, steady(hz));
  filter(out, Pass::Low, steady(4000.0));
  applyGain(out, [](double t) { return attackDecay(t, 0.002, 0.08); });
  // Scaling comes before the bell is mixed in, so it lowers the square alone.
  scale(out, 0.35);
  mixInto(out, bell(hz * 2.0, length, 0.8));
  fadeEdges(out, 0.0, 0.02);
  return out;
}

Buffer beep(double hz, double length) {
  Buffer out = tone(length, Wave::Sine, steady(hz));
  mixInto(out, tone(length, Wave::Triangle, steady(hz * 2.0)), 0, 0.15);
  applyGain(out, [length](double t) { return gate(t, 0.004, 0.05, length); });
  return out;
}

// Scales one recipe by size, from 0 for the small blast to 1 for the big one. Size 0 lasts 0.8 s,
// drops from 140 to 50 Hz and scatters 10 clicks; size 1 lasts 2.2 s, drops from 80 to 28 Hz and
// scatters 50. A larger size also makes the noise darker and slower to fade.
Buffer explosion(double size, Rng& rng) {
  const double length = 0.8 + 1.4 * size;
  Buffer out = thump(140.0 - 60.0 * size, 50.0 - 22.0 * size, 0.2 + 0.3 * size, 0.12 + 0.5 * size, length);
  Buffer body = noise(length, rng);
  filter(body, Pass::Low, glide(6000.0 - 2000.0 * size, 400.0 - 250.0 * size, 0.5 + 1.3 * size), 0.8);
  applyGain(body, [size](double t) { return attackDecay(t, 0.004, 0.12 + 0.35 * size); });
  mixInto(out, body, 0, 1.4);
  scatterClicks(out, static_cast<int>(10 + 40 * size), 0.3 + 0.9 * size, 0.5, false, rng);
  for (float& x : out) {
    // tanh bends the peaks smoothly to stay within -1 and 1. It runs after the layers are summed,
    // so thump, noise and debris are squashed together as one blast.
    x = static_cast<float>(std::tanh(1.5 * x));
  }
  fadeEdges(out, 0.0, 0.2);
  return out;
}

Clip jump() {
  Buffer out = riser(Wave::Square, 260.0, 720.0, 0.2, 0.07);
  // The triangle runs exactly an octave below the square throughout, which adds weight without a
  // second melody.
  mixInto(out, riser(Wave::Triangle, 130.0, 360.0, 0.2, 0.08), 0, 0.6);
  return effect("jump", out, -4.0);
}

Clip doubleJump() {
  Rng rng(2);
  Buffer out = riser(Wave::Square, 330.0, 880.0, 0.13, 0.05);
  // The second, higher sweep enters at 0.08 s while the first, 0.13 s long, is still sounding, so
  // the two read as one double kick.
  mixInto(out, riser(Wave::Square, 440.0, 1320.0, 0.18, 0.07), samples(0.08), 0.9);
  mixInto(out, bell(2637.0, 0.3, 0.4), samples(0.1));
  mixInto(out, whoosh(0.25, 1500.0, 4000.0, 1.5, 0.1, rng), 0, 0.15);
  return effect("double_jump", out, -4.0);
}

Clip land() {
  Rng rng(3);
  Buffer out = thump(140.0, 45.0, 0.06, 0.06, 0.22);
  mixInto(out, burst(0.15, 0.03, Pass::Low, 900.0, 0.7, rng), 0, 0.5);
  return effect("land", out, -5.0);
}

Clip strumSound() {
  Rng rng(4);
  const std::vector<int> eMinor{noteMidi("E2"), noteMidi("B2"), noteMidi("E3"),
                                noteMidi("G3"), noteMidi("B3"), noteMidi("E4")};
  Buffer out = strum(eMinor, 0.75, 0.9, true, 0.011, ringing(), rng);
  guitarBody(out, false);
  guitarAmp(out, 1.8, false);
  // The chord rings at full level for 0.35 s and is then damped, like a hand laid on the strings.
  applyGain(out, [](double t) { return t < 0.35 ? 1.0 : decay(t - 0.35, 0.12); });
  return effect("strum", out, -3.0);
}

Clip guyShot() {
  Rng rng(5);
  const PluckParams bright{0.4, 1.0, 0.1};
  Buffer out = guitarNote(steady(midiHz(noteMidi("E5"))), 0.25, 1.0, bright, rng);
  guitarAmp(out, 3.0, false);
  mixInto(out, riser(Wave::Square, 2400.0, 500.0, 0.09, 0.03), 0, 0.35);
  return effect("guy_shot", out, -4.0);
}

Clip bulletHit() {
  Rng rng(6);
  Buffer out = burst(0.09, 0.012, Pass::High, 2500.0, 0.8, rng);
  mixInto(out, thump(420.0, 120.0, 0.04, 0.03, 0.12), 0, 0.7);
  return effect("bullet_hit", out, -5.0);
}

Clip death() {
  Rng rng(7);
  const double b3 = midiHz(noteMidi("B3")), a3 = midiHz(noteMidi("A3")), e3 = midiHz(noteMidi("E3"));
  // Pick B, sag to A, then a long slow bend down to E that trembles as it dies.
  const Curve bend = [=](double t) {
    // glide() counts from its own start, so the segment's start time is subtracted. Neighbouring
    // segments meet at the same note, B3 until 0.2 s, A3 from 0.4 to 0.55 s, then down towards E3
    // at 1.0 s; moving one boundary means adjusting the glide length beside it, or the pitch
    // jumps.
    const double base = t < 0.2   ? b3
                        : t < 0.4 ? glide(b3, a3, 0.2)(t - 0.2)
                        : t < 0.55 ? a3
                                   : glide(a3, e3, 0.45)(t - 0.55);
    // The tremble is absent until 0.8 s, then deepens by 0.06 per second: 1.2% of the pitch at 1.0
    // s, and capped at 2% from about 1.13 s.
    const double depth = std::clamp((t - 0.8) * 0.06, 0.0, 0.02);
    return base * (1.0 + depth * std::sin(2.0 * kPi * 5.0 * t));
  };
  Buffer guitar = guitarNote(bend, 1.5, 0.9, {4.0, 0.7, 0.2}, rng);
  guitarBody(guitar, false);
  guitarAmp(guitar, 2.5, false);
  applyGain(guitar, [](double t) { return t < 1.0 ? 1.0 : decay(t - 1.0, 0.15); });
  Buffer fall = thump(110.0, 40.0, 0.1, 0.16, 0.5);
  mixInto(fall, burst(0.2, 0.04, Pass::Low, 600.0, 0.7, rng), 0, 0.5);
  // The body hits the ground at 1.05 s, just after the guitar starts to die at 1.0 s, so the thud
  // is not buried.
  mixInto(guitar, fall, samples(1.05), 1.3);
  return effect("death", guitar, -2.0);
}

Clip enemyShot() {
  Rng rng(8);
  Buffer out = riser(Wave::Saw, 900.0, 180.0, 0.2, 0.06);
  mixInto(out, riser(Wave::Pulse, 450.0, 110.0, 0.2, 0.05), 0, 0.5);
  mixInto(out, burst(0.06, 0.015, Pass::Band, 1200.0, 1.0, rng), 0, 0.6);
  return effect("enemy_shot", out, -5.0);
}

Clip enemyHit() {
  Rng rng(9);
  Buffer out = riser(Wave::Square, 520.0, 260.0, 0.12, 0.035);
  mixInto(out, burst(0.08, 0.015, Pass::Band, 1500.0, 1.5, rng), 0, 0.8);
  return effect("enemy_hit", out, -5.0);
}

Clip enemyDeath() {
  Rng rng(10);
  Buffer out = tone(0.55, Wave::Square, glide(700.0, 70.0, 0.45));
  filter(out, Pass::Low, steady(3000.0));
  // The first factor swings between 0.2 and 1.0 at 25 times a second, which chops the falling tone
  // into a flutter without ever silencing it.
  applyGain(out, [](double t) { return (0.6 + 0.4 * std::sin(2.0 * kPi * 25.0 * t)) * attackDecay(t, 0.005, 0.2); });
  mixInto(out, burst(0.3, 0.08, Pass::Low, 1500.0, 0.7, rng), samples(0.05), 0.7);
  fadeEdges(out, 0.0, 0.05);
  return effect("enemy_death", out, -4.0);
}

Clip explosionBig() {
  Rng rng(11);
  return effect("explosion", explosion(1.0, rng), -1.0);
}

Clip explosionSmall() {
  Rng rng(12);
  return effect("explosion_small", explosion(0.0, rng), -3.0);
}

Clip trap() {
  Rng rng(13);
  // The rush peaks at 0.22 s, the same moment the first clank is mixed in. Change the two numbers
  // together, or the slam comes apart from the swing.
  Buffer out = whoosh(0.3, 300.0, 2500.0, 2.0, 0.22, rng);
  mixInto(out, clank(160.0, 0.6, rng), samples(0.22), 1.0);
  mixInto(out, clank(230.0, 0.35, rng), samples(0.33), 0.35);  // the rattle after the slam
  fadeEdges(out, 0.0, 0.08);
  return effect("trap", out, -2.0);
}

Clip platformFall() {
  Rng rng(14);
  Buffer out(samples(1.5), 0.0f);
  // Six cracks fall at random within the first 0.22 s, before the rumble and debris take over.
  for (int i = 0; i < 6; ++i) {
    mixInto(out, burst(0.02, rng.range(0.002, 0.006), Pass::High, 1500.0, 0.8, rng), samples(rng.range(0.0, 0.22)),
            rng.range(0.5, 1.0));
  }
  Buffer rumble = noise(1.5, rng);
  filter(rumble, Pass::Low, steady(180.0), 0.9);
  applyGain(rumble, [](double t) { return attackDecay(t, 0.06, 0.45); });
  mixInto(out, rumble, 0, 2.5);
  Buffer crumble = noise(1.2, rng);
  filter(crumble, Pass::Band, steady(700.0), 1.0);
  // Grains of falling debris: the level jumps at random every few milliseconds.
  double grain = 0.0;
  for (std::size_t i = 0; i < crumble.size(); ++i) {
    if (i % 300 == 0) {
      // Cubing keeps most grains faint with a few loud ones, as 0.5 becomes 0.125. The first draw
      // happens at index 0, so the initial zero is never heard.
      grain = std::pow(rng.uniform(), 3.0);
    }
    crumble[i] *= static_cast<float>(grain * attackDecay(seconds(i), 0.1, 0.3));
  }
  mixInto(out, crumble, samples(0.05), 0.8);
  mixInto(out, thump(90.0, 40.0, 0.1, 0.2, 0.6), samples(0.08), 0.7);
  fadeEdges(out, 0.0, 0.1);
  return effect("platform_fall", out, -2.0);
}

Clip missile() {
  Rng rng(15);
  Buffer out = thump(180.0, 60.0, 0.05, 0.08, 0.3);
  mixInto(out, whoosh(1.3, 300.0, 3200.0, 1.5, 0.25, rng), 0, 1.2);
  Buffer hiss = noise(1.3, rng);
  filter(hiss, Pass::High, steady(5000.0));
  // The hiss swells over 0.1 s rather than starting at once, leaving the launch thump clear at the
  // front.
  applyGain(hiss, [](double t) { return attackDecay(t, 0.1, 0.3); });
  mixInto(out, hiss, 0, 0.25);
  fadeEdges(out, 0.0, 0.1);
  return effect("missile", out, -3.0);
}

Clip fire() {
  Rng rng(16);
  Buffer roar = noise(2.0, rng);
  Svf low(450.0, 0.8);
  // The filter is held outside the callback because its state must carry over from sample to
  // sample.
  process(roar, true, [&](float x) { return low.low(x); });
  // Flicker with whole cycles in two seconds so the loop closes on itself.
  applyGain(roar, [](double t) {
    // 1.5 and 3.5 cycles a second make 3 and 7 whole cycles in the 2 s loop. The gain stays
    // between 0.5 and 1.0, so the fire never goes out. A new rate must be a multiple of 0.5.
    return 0.75 + 0.15 * std::sin(2.0 * kPi * 1.5 * t) + 0.1 * std::sin(2.0 * kPi * 3.5 * t + 1.0);
  });
  scale(roar, 3.0);
  scatterClicks(roar, 70, 2.0, 1.2, true, rng);
  Buffer hiss = noise(2.0, rng);
  Svf high(4000.0, 0.7);
  process(hiss, true, [&](float x) { return high.high(x); });
  mixInto(roar, hiss, 0, 0.04);
  // No edge fade here, because it would leave a dip at each repeat. fire() and scan() are the two
  // clips that pass true as the last argument.
  return effect("fire", roar, -5.0, true);
}

Clip coin() {
  Buffer out = chipBell(midiHz(noteMidi("B5")), 0.08);
  // The second note enters 10 ms before the first one ends, so there is no gap between them.
  mixInto(out, chipBell(midiHz(noteMidi("E6")), 0.4), samples(0.07));
  return effect("coin", out, -5.0);
}

Clip checkpoint() {
  // The buffer starts empty and takes its length from the bells mixed into it.
  Buffer out;
  const std::vector<const char*> chime{"E5", "G#5", "B5", "E6"};
  for (std::size_t i = 0; i < chime.size(); ++i) {
    const double hz = midiHz(noteMidi(chime[i]));
    mixInto(out, bell(hz, 1.4, 0.9), samples(0.07 * static_cast<double>(i)));
    // A fainter bell an octave up follows each note by 10 ms, adding shimmer to the rising E major
    // chord.
    mixInto(out, bell(hz * 2.0, 1.0, 0.25), samples(0.07 * static_cast<double>(i) + 0.01));
  }
  return effect("checkpoint", out, -3.0);
}

Clip portal() {
  Rng rng(18);
  const double length = 1.6;
  Buffer out(samples(length), 0.0f);
  for (double ratio : {1.0, 1.5, 2.01}) {
    // Rising, swirling voices: a slow rise plus a wobble that speeds up.
    const Curve hz = [ratio](double t) {
      // The base climbs from 220 to 700 Hz over 1.6 s. Because the wobble's rate is itself
      // multiplied by t, its real speed is 4 + 6t: 4 a second at the start and 13.6 at the end.
      return ratio * (220.0 + 300.0 * t) * (1.0 + 0.04 * std::sin(2.0 * kPi * (4.0 + 3.0 * t) * t));
    };
    mixInto(out, tone(length, Wave::Triangle, hz), 0, 0.3);
  }
  Buffer swirl = noise(length, rng);
  // The centre swings between 300 and 2700 Hz, three times a second. The offset must stay larger
  // than the swing to keep the frequency positive.
  filter(swirl, Pass::Band, [](double t) { return 1500.0 + 1200.0 * std::sin(2.0 * kPi * 3.0 * t); }, 4.0);
  mixInto(out, swirl, 0, 0.6);
  applyGain(out, [length](double t) { return gate(t, 0.3, 0.7, length); });
  return effect("portal", out, -4.0);
}

Clip button() {
  Rng rng(19);
  Buffer out = burst(0.006, 0.0012, Pass::High, 2000.0, 0.7, rng);
  mixInto(out, thump(1800.0, 1500.0, 0.01, 0.012, 0.05), 0, 0.6);
  return effect("button", out, -8.0);
}

Clip dialogOpen() {
  Rng rng(20);
  Buffer out = riser(Wave::Triangle, 659.0, 680.0, 0.15, 0.06);
  // The second tone sits a fifth above the first, a ratio of about 3 to 2, and its later start
  // makes the pair sound like an opening.
  mixInto(out, riser(Wave::Triangle, 988.0, 1010.0, 0.25, 0.09), samples(0.06));
  mixInto(out, whoosh(0.3, 800.0, 3000.0, 1.2, 0.12, rng), 0, 0.2);
  return effect("dialog_open", out, -7.0);
}

Clip purchase() {
  Rng rng(21);
  Buffer out = woodblock(1800.0, 0.8, rng);
  const std::vector<const char*> notes{"C6", "E6", "G6"};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // The notes start at 0.03, 0.09 and 0.15 s. The last one is held for 0.5 s, and the high bell
    // below is timed to land with it.
    mixInto(out, chipBell(midiHz(noteMidi(notes[i])), i + 1 == notes.size() ? 0.5 : 0.1),
            samples(0.03 + 0.06 * static_cast<double>(i)));
  }
  mixInto(out, bell(midiHz(noteMidi("C7")), 0.6, 0.6), samples(0.15));
  return effect("purchase", out, -4.0);
}

Clip error() {
  Buffer out = riser(Wave::Pulse, 220.0, 218.0, 0.13, 0.2);
  // The lower, longer buzz starts 10 ms after the first ends, so the two stay separate. Both
  // pitches barely move, which makes riser() act as a plain tone here.
  mixInto(out, riser(Wave::Pulse, 175.0, 172.0, 0.24, 0.2), samples(0.14));
  filter(out, Pass::Low, steady(1800.0));
  fadeEdges(out, 0.0, 0.03);
  return effect("error", out, -6.0);
}

Clip achievement() {
  Rng rng(23);
  const Synth brass{Wave::Saw, 3, 8.0, 0.02, 0.4, 0.8, 0.12, 700.0, 3000.0, 0.15, 0.9, 0.0};
  // The long final chord uses a copy with vibrato; the short stabs are over too soon for it to be
  // heard.
  Synth held = brass;
  held.vibratoCents = 12.0;
  Buffer out;
  auto chord = [&](const std::vector<const char*>& notes, double at, double length, const Synth& voice) {
    for (const char* n : notes) {
      mixInto(out, synthNote(voice, midiHz(noteMidi(n)), length, 0.5, rng), samples(at));
    }
  };
  for (int i = 0; i < 3; ++i) {
    // Three G major stabs start 0.11 s apart at 0, 0.11 and 0.22 s. The C major chord at 0.33 s
    // keeps that spacing and resolves them, and the tom and crash share its start.
    chord({"G4", "B4", "D5"}, 0.11 * i, 0.08, brass);
  }
  chord({"C5", "E5", "G5", "C6"}, 0.33, 0.9, held);
  mixInto(out, tom(65.0, 1.0, rng), samples(0.33), 1.2);
  mixInto(out, crash(0.6, rng), samples(0.33), 0.5);
  mixInto(out, bell(midiHz(noteMidi("C7")), 1.0, 0.5), samples(0.35));
  // Fixes the length before the fade, so that the 0.4 s fade ends at the final sample and not in a
  // ringing tail that is later cut away.
  out.resize(samples(1.8));
  fadeEdges(out, 0.0, 0.4);
  return effect("achievement", out, -2.0);
}

Clip countdownBeep() { return effect("countdown_beep", beep(880.0, 0.15), -5.0); }

Clip countdownEnd() {
  Buffer out = beep(1320.0, 0.6);
  mixInto(out, beep(660.0, 0.6), 0, 0.6);
  // This decay multiplies the gate already applied by beep(), turning the held tones into one that
  // dies away.
  applyGain(out, [](double t) { return decay(t, 0.3); });
  return effect("countdown_end", out, -4.0);
}

Clip sniperShot() {
  Rng rng(26);
  Buffer out = burst(0.012, 0.0015, Pass::High, 3000.0, 0.7, rng);
  scale(out, 2.0);
  mixInto(out, burst(0.6, 0.12, Pass::Low, 700.0, 0.8, rng), 0, 1.0);
  mixInto(out, thump(150.0, 45.0, 0.08, 0.15, 0.6), 0, 0.9);
  // The layers last at most 0.6 s; the added silence gives the echoes room. It must come before
  // the copy below, which takes its length from here.
  out.resize(samples(1.4), 0.0f);
  // The shot echoing off distant walls, duller each time.
  Buffer tail = out;
  echo(tail, 0.19, 0.4, 1.0, false);
  // Filtering a separate copy dulls the echoes and leaves the sharp crack of the direct shot
  // untouched.
  filter(tail, Pass::Low, steady(1500.0));
  mixInto(out, tail, 0, 0.35);
  fadeEdges(out, 0.0, 0.2);
  return effect("sniper_shot", out, -1.0);
}

Clip limbOff() {
  Rng rng(27);
  Buffer out = thump(700.0, 160.0, 0.05, 0.04, 0.2);
  Buffer squelch = noise(0.3, rng);
  filter(squelch, Pass::Band, glide(2500.0, 400.0, 0.15), 4.0);
  applyGain(squelch, [](double t) { return attackDecay(t, 0.005, 0.05); });
  mixInto(out, squelch, samples(0.01), 1.5);
  return effect("limb_off", out, -5.0);
}

Clip dollTurn() {
  Rng rng(28);
  const double length = 0.9;
  // Stick-slip friction: an irregular train of impulses ringing wooden resonances.
  Buffer clicks(samples(length), 0.0f);
  double phase = 0.0, rate = 25.0;
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    // The rate wanders at random but stays between 15 and 45 impulses a second, so the creak is
    // uneven without stalling or turning into a buzz.
    rate = std::clamp(rate + rng.bipolar() * 0.8, 15.0, 45.0);
    phase += rate / kRate;
    if (phase >= 1.0) {
      // Subtracting 1 instead of resetting to zero keeps the leftover fraction, so the spacing
      // follows the rate: 25 a second gives one impulse about every 40 ms.
      phase -= 1.0;
      clicks[i] = static_cast<float>(rng.range(0.4, 1.0));
    }
  }
  Buffer out(clicks.size(), 0.0f);
  for (auto [hz, q] : {std::pair{520.0, 12.0}, std::pair{1250.0, 10.0}, std::pair{2300.0, 8.0}}) {
    // Each resonance filters a fresh copy of the impulses and the results are added. Running the
    // bands one after another would leave almost nothing.
    Buffer wood = clicks;
    filter(wood, Pass::Band, steady(hz), q);
    mixInto(out, wood);
  }
  Buffer whir = tone(length, Wave::Saw, steady(55.0));
  filter(whir, Pass::Low, steady(300.0));
  mixInto(out, whir, 0, 0.05);
  applyGain(out, [length](double t) { return gate(t, 0.08, 0.15, length); });
  return effect("doll_turn", out, -4.0);
}

Clip scan() {
  // Every frequency and sweep completes whole cycles in two seconds: a seamless loop.
  const double length = 2.0;
  Buffer hum = tone(length, Wave::Saw, steady(120.0));
  // Copied while hum is still the raw saw; after the low-pass below, the sweep would have few
  // upper harmonics left to pick out.
  Buffer sweep = hum;
  Svf body(600.0, 0.7), sweeper;
  std::size_t i = 0;
  process(sweep, true, [&](float x) {
    // The centre moves between 300 and 1500 Hz once per loop. The modulo ties it to the position
    // in the buffer, so it stays aligned even when the callback runs for more than one pass.
    sweeper.tune(900.0 + 600.0 * std::sin(2.0 * kPi * 0.5 * seconds(i++ % sweep.size())), 6.0);
    return sweeper.band(x);
  });
  process(hum, true, [&](float x) { return body.low(x); });
  mixInto(hum, sweep, 0, 0.8);
  mixInto(hum, tone(length, Wave::Sine, steady(60.0)), 0, 0.4);
  Buffer beepTone = tone(length, Wave::Sine, steady(1500.0));
  applyGain(beepTone, [](double t) { return 0.5 + 0.5 * std::sin(2.0 * kPi * 8.0 * t); });
  mixInto(hum, beepTone, 0, 0.06);
  return effect("scan", hum, -6.0, true);
}

Clip bossRoar() {
  Rng rng(30);
  const double length = 2.0;
  const Curve pitch = [](double t) {
    // The pitch climbs from 75 to 95 Hz in 0.4 s, then falls exponentially to 60 Hz at 2.0 s. Both
    // branches give 95 at the join, so there is no step. The 1.6 is the remaining time and must
    // follow the length.
    const double contour = t < 0.4 ? 75.0 + 50.0 * t : 95.0 * std::pow(60.0 / 95.0, (t - 0.4) / 1.6);
    // Two fast wobbles at unrelated rates shift the pitch by up to 8% and make the voice growl.
    return contour * (1.0 + 0.05 * std::sin(2.0 * kPi * 13.0 * t) + 0.03 * std::sin(2.0 * kPi * 27.0 * t));
  };
  Buffer source = tone(length, Wave::Saw, pitch);
  mixInto(source, tone(length, Wave::Square, [&](double t) { return 0.5 * pitch(t); }), 0, 0.6);
  mixInto(source, noise(length, rng), 0, 0.35);
  // Formants of a throat opening on "aa" and closing to "oo".
  Buffer out(source.size(), 0.0f);
  for (auto [open, closed] : {std::pair{700.0, 400.0}, std::pair{1200.0, 800.0}, std::pair{2600.0, 2300.0}}) {
    Buffer formant = source;
    filter(formant, Pass::Band, glide(open, closed, length), 5.0);
    mixInto(out, formant);
  }
  for (float& x : out) {
    // Distortion comes after the formants are summed, so they roughen one another, and before the
    // gate, since driving the signal later would lift the quiet ends back up.
    x = overdrive(x, 3.0);
  }
  applyGain(out, [length](double t) { return gate(t, 0.15, 0.6, length); });
  return effect("boss_roar", out, -1.0);
}

Clip bossHit() {
  Rng rng(31);
  Buffer out = thump(120.0, 45.0, 0.08, 0.12, 0.5);
  mixInto(out, clank(110.0, 0.5, rng), 0, 0.6);
  mixInto(out, burst(0.2, 0.05, Pass::Band, 900.0, 1.0, rng), 0, 0.5);
  fadeEdges(out, 0.0, 0.05);
  return effect("boss_hit", out, -2.0);
}

Clip splat() {
  Rng rng(32);
  Buffer out = noise(0.35, rng);
  filter(out, Pass::Low, glide(3000.0, 300.0, 0.12), 2.0);
  applyGain(out, [](double t) { return attackDecay(t, 0.002, 0.05); });
  mixInto(out, thump(200.0, 80.0, 0.04, 0.04, 0.15), 0, 0.6);
  for (int i = 0; i < 4; ++i) {
    const double hz = rng.range(800.0, 1600.0);
    // Four droplets fall an octave each, at random moments between 0.05 and 0.25 s, after the main
    // slap.
    mixInto(out, thump(hz, hz * 0.5, 0.03, 0.015, 0.05), samples(rng.range(0.05, 0.25)), 0.25);
  }
  return effect("splat", out, -5.0);
}

Clip ragdollStep() {
  Rng rng(33);
  Buffer out = thump(110.0, 55.0, 0.05, 0.05, 0.18);
  mixInto(out, burst(0.08, 0.015, Pass::Low, 500.0, 0.7, rng), 0, 0.4);
  return effect("ragdoll_step", out, -7.0);
}

}  // namespace

// The clip functions are private to this file, so a new one reaches callers only when it is added
// to this list. The list also fixes the order of the returned clips.
std::vector<Clip> effects() {
  return {jump(),        doubleJump(),   land(),          strumSound(),    guyShot(),      bulletHit(),
          death(),       enemyShot(),    enemyHit(),      enemyDeath(),    explosionBig(), explosionSmall(),
          trap(),        platformFall(), missile(),       fire(),          coin(),         checkpoint(),
          portal(),      button(),       dialogOpen(),    purchase(),      error(),        achievement(),
          countdownBeep(), countdownEnd(), sniperShot(),  limbOff(),       dollTurn(),     scan(),
          bossRoar(),    bossHit(),      splat(),         ragdollStep()};
}

}  // namespace sg

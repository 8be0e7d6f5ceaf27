/*
 * Composes the guitar loops and music tracks from text patterns. Notes, rests and holds become
 * lists of hits, which a Voice plays into a part; a bus may add body and drive, Mixer sets level,
 * pan and reverb, and music builds the Clip. Apart from the doll song, each clip owns one Rng that
 * its voices share by reference, so moving or adding a render call changes the random numbers of
 * later parts. Pattern lengths are matched to the song by hand: step count times step size should
 * fill its bars.
 */
#include "music.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "instruments.hpp"
#include "sequencer.hpp"

namespace sg {

namespace {

// ---- voices ---------------------------------------------------------------

// Chords are strummed (down on the beat, up off it), single notes plucked; long notes
// get a vibrato that creeps in like a player's. `ring` lets strings sound past the step.
Voice guitarVoice(PluckParams params, Rng& rng, double ring, double vibratoCents = 0.0) {
  // The voice copies params but refers to the caller's rng, so it must not outlive that generator.
  return [params, ring, vibratoCents, &rng](const Hit& hit, double length) {
    const double total = length + ring;
    if (hit.notes.size() > 1) {
      // Only the fraction of the beat counts: 3.0 strums down, 3.5 strums up. On sixteenth steps a
      // fraction of 0.25 is already an upstroke.
      const bool down = std::fmod(hit.beat, 1.0) < 0.25;
      return strum(hit.notes, total, hit.velocity, down, 0.007, params, rng);
    }
    const double hz = midiHz(hit.notes.front());
    const Curve pitch = [hz, vibratoCents](double t) {
      // Depth is zero for the first 0.25 s and full from 0.55 s on; at 0.4 s a 30 cent vibrato has
      // reached 15. Chords have returned above and get none.
      const double depth = vibratoCents / 1200.0 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0);
      return hz * std::pow(2.0, depth * std::sin(2.0 * kPi * 5.5 * t));
    };
    return guitarNote(pitch, total, hit.velocity, params, rng);
  };
}

Voice bassVoice(Rng& rng) {
  return [&rng](const Hit& hit, double length) {
    // guitarNote fades its last 0.02 s; the extra 0.02 s puts that fade after the step, so bass
    // notes join up without a dip.
    return guitarNote(steady(midiHz(hit.notes.front())), length + 0.02, hit.velocity, {1.2, 0.35, 0.22}, rng);
  };
}

// Plays every note of a hit with the same per-note sound.
Voice eachNote(std::function<Buffer(double hz, double length, double velocity)> note) {
  // Notes are summed without dividing by their number, so a chord is louder than a single note.
  // Mixer sets the level of the whole part, not this balance inside it.
  return [note](const Hit& hit, double length) {
    Buffer out;
    for (int n : hit.notes) {
      mixInto(out, note(midiHz(n), length, hit.velocity));
    }
    return out;
  };
}

Voice synthVoice(const Synth& synth, Rng& rng) {
  // synthNote adds its release tail itself, so length is passed on unchanged.
  return eachNote([synth, &rng](double hz, double length, double velocity) {
    return synthNote(synth, hz, length, velocity, rng);
  });
}

Voice bellVoice(double ring) {
  // bell takes the total length, so the time it rings past key-up has to be added here.
  return eachNote([ring](double hz, double length, double velocity) { return bell(hz, length + ring, velocity); });
}

Voice organVoice(bool pipe) {
  return eachNote([pipe](double hz, double length, double velocity) {
    Buffer out = organ(hz, length, pipe);
    scale(out, velocity);
    return out;
  });
}

// Unpitched drums take only the velocity; pitched ones (toms, blocks) the note too.
Voice drum(Buffer (*hit)(double, Rng&), Rng& rng) {
  // The step length is ignored: each drum has its own fixed duration and may ring past its step.
  return [hit, &rng](const Hit& h, double) { return hit(h.velocity, rng); };
}

Voice hatVoice(bool open, Rng& rng) {
  return [open, &rng](const Hit& h, double) { return hat(h.velocity, open, rng); };
}

Voice pitchedDrum(Buffer (*hit)(double, double, Rng&), Rng& rng) {
  return [hit, &rng](const Hit& h, double) { return hit(midiHz(h.notes.front()), h.velocity, rng); };
}

// ---- parts and mixing -------------------------------------------------------

Buffer render(const Song& song, const std::vector<Hit>& hits, const Voice& voice) {
  Buffer part = song.part();
  song.play(part, hits, voice);
  return part;
}

// Level of a part while it plays: the louder half of 100 ms blocks, so a part that is
// silent for half the loop is not pushed up to make up for the silence.
double playingRms(const Buffer& part) {
  const std::size_t block = samples(0.1);
  std::vector<double> powers;
  // A block is 4410 samples, and a shorter remainder at the end is left out. The part must hold at
  // least one whole block, or there is nothing to average.
  for (std::size_t start = 0; start + block <= part.size(); start += block) {
    double sum = 0.0;
    for (std::size_t i = start; i < start + block; ++i) {
      sum += static_cast<double>(part[i]) * part[i];
    }
    powers.push_back(sum / static_cast<double>(block));
  }
  std::sort(powers.begin(), powers.end());
  double loud = 0.0;
  // With an odd count the middle block joins the upper half: 5 blocks use indexes 2 to 4, and the
  // divisor 5 - 2 matches. Powers 0, 0, 0.04, 0.04 give a level of 0.2, where a plain RMS gives
  // 0.14.
  for (std::size_t i = powers.size() / 2; i < powers.size(); ++i) {
    loud += powers[i];
  }
  return std::sqrt(loud / static_cast<double>(powers.size() - powers.size() / 2));
}

// Places parts at a given level (dB RMS while playing) and collects a reverb send.
class Mixer {
 public:
  explicit Mixer(std::size_t length) : dry_(length), send_(length) {}
  void add(const Buffer& part, double levelDb, double pan, double reverb) {
    // Because the part is normalised here, scaling a finished part beforehand does not change the
    // mix. At -18 dB (0.126) a part playing at 0.063 is doubled. The 1e-9 floor keeps a silent
    // part from dividing by zero.
    const double gain = dbGain(levelDb) / std::max(playingRms(part), 1e-9);
    dry_.add(part, gain, pan);
    // reverb is relative to the dry gain, so changing levelDb keeps the balance between dry and
    // wet.
    send_.add(part, gain * reverb, pan);
  }
  Stereo finish(double room, double damping, bool loop) {
    addReverb(dry_, send_, room, damping, loop);
    // Moves the mix out, so call finish once, after the last add.
    return std::move(dry_);
  }

 private:
  Stereo dry_, send_;
};

void guitarBus(Buffer& part, double drive) {
  // The body comes first because the amp clips: swapping them would change which frequencies
  // distort. Both run as loops, so this suits looping parts. A drive of 0 leaves the guitar
  // acoustic.
  guitarBody(part, true);
  if (drive > 0.0) {
    guitarAmp(part, drive, true);
  }
}

void bassBus(Buffer& part) {
  Svf tone(900.0, 0.8);
  // Filtering first means the overdrive works on the lows, and the harmonics it adds are not
  // filtered away again.
  process(part, true, [&](float x) { return overdrive(tone.low(x), 1.5); });
}

// Expands a rhythm over a root, one character per step: 'C' strums the power chord and
// lets it ring, 'm' chugs the palm-muted root, '-' holds the last of either, '.' rests;
// other characters are for the reader. Appends to the two step patterns.
void rhythm(std::string_view tmpl, const char* rootName, std::string& open, std::string& muted) {
  const int root = noteMidi(rootName);
  // Root, fifth and octave: E2 becomes E2+B2+E3. The root must stay first, because bassUnder keeps
  // the first note of each hit.
  const std::string chord = noteName(root) + "+" + noteName(root + 7) + "+" + noteName(root + 12);
  char last = '.';
  // Each recognised character appends one step to both strings, which keeps them equally long and
  // in time. With root E2, "C-mm" gives open "E2+B2+E3 - . . " and muted ". . E2 E2 ".
  for (char c : tmpl) {
    if (c == 'C') {
      open += chord + " ";
      muted += ". ";
    } else if (c == 'm') {
      open += ". ";
      muted += noteName(root) + " ";
    } else if (c == '-') {
      // A hold goes to the string that sounded last and becomes a rest in the other. last starts
      // as '.' in every call, so a '-' opening a template can't extend a note from the call
      // before.
      open += last == 'C' ? "- " : ". ";
      muted += last == 'm' ? "- " : ". ";
    } else if (c == '.') {
      open += ". ";
      muted += ". ";
    } else {
      continue;
    }
    // Leaving last alone on '-' lets a run of dashes go on holding. Spaces skip this line, so
    // "C--- ----" is one long chord.
    last = c == '-' ? last : c;
  }
}

// Rings the chords and chugs the palm mutes of a rhythm into `part`. Chugs are short and
// dull, so they are played harder to punch as loud as the chords.
void playRhythm(const Song& song, Buffer& part, const std::string& open, const std::string& muted,
                double stepBeats, double gain, Rng& rng) {
  // Both calls add to what is already in part, which lets guitarFast put its rhythm under a lead.
  song.play(part, steps(open, stepBeats), guitarVoice(ringing(), rng, 0.03), gain);
  song.play(part, steps(muted, stepBeats), guitarVoice(palmMuted(), rng, 0.02), 1.8 * gain);
}

// Rhythm guitar recorded twice and panned apart, the classic wall of guitars.
void doubleTracked(Mixer& mix, const Song& song, const std::string& open, const std::string& muted,
                   double stepBeats, double drive, double levelDb, Rng& rng) {
  for (double pan : {-0.75, 0.75}) {
    // The second take draws fresh numbers from rng, so its pluck noise and strum timing differ.
    // Two identical takes panned apart would merge into one guitar in the middle.
    Buffer part = song.part();
    playRhythm(song, part, open, muted, stepBeats, 1.0, rng);
    guitarBus(part, drive);
    mix.add(part, levelDb, pan, 0.12);
  }
}

// Broken chords: `order` indexes each chord's notes, one per step, a bar per chord.
std::vector<Hit> arpeggio(const std::vector<std::string>& chords, const std::vector<std::size_t>& order,
                          double stepBeats, double startBeat = 0.0) {
  std::string pattern;
  for (const std::string& chord : chords) {
    const std::vector<Hit> notes = steps(chord, 1.0);
    for (std::size_t i : order) {
      // The modulo wraps indexes beyond a short chord: index 5 of a three-note chord picks note 2.
      pattern += noteName(notes[i % notes.size()].notes.front()) + " ";
    }
  }
  // order.size() * stepBeats has to be four beats for each chord to fill its bar, as with 8 steps
  // of 0.5 or 16 of 0.25.
  return steps(pattern, stepBeats, startBeat);
}

// Bass notes an octave under the rhythm guitar, following both its chords and chugs.
std::vector<Hit> bassUnder(const std::string& open, const std::string& muted, double stepBeats) {
  std::vector<Hit> hits = steps(open, stepBeats);
  const std::vector<Hit> chugs = steps(muted, stepBeats);
  hits.insert(hits.end(), chugs.begin(), chugs.end());
  for (Hit& hit : hits) {
    // Keeps the root of each power chord. rhythm never puts a chord and a chug on the same step,
    // so the merged list, though not sorted by beat, still has one bass note at a time.
    hit.notes.resize(1);
  }
  return transpose(hits, -12);
}

// ---- guitar loops -----------------------------------------------------------

Clip guitarLoop(const char* name, const Song& song, Buffer part, double reverb) {
  Mixer mix(song.length());
  mix.add(part, -18.0, 0.0, reverb);
  return music(name, mix.finish(0.5, 0.5, true), -16.0);
}

Clip guitarSlow() {
  // A fixed seed for each clip repeats the same audio on every run and keeps edits to one clip
  // from changing the others.
  Rng rng(201);
  const Song song(80.0, 2);
  // Em add9 to Cmaj7 and D, left to ring like a relaxed clean-ish picking pattern.
  Buffer part = render(song,
                       steps("E2 B2 E3 G3 F#3 G3 B3 G3 | C3 G3 B3 E4 D3 A3 D4 F#4", 0.5),
                       guitarVoice(ringing(), rng, 1.2));
  guitarBus(part, 1.3);
  return guitarLoop("guitar_slow", song, part, 0.3);
}

Clip guitarMiddle() {
  Rng rng(202);
  const Song song(120.0, 2);
  // An E pedal with chords answering between the chugs.
  const std::string chugs = "E2 E2 . E2 E2 . E2 . | E2 E2 . E2 . . . .";
  const std::string chords = ". . G2+D3+G3 . . A2+E3+A3 . G2+D3+G3 | . . D3+A3+D4 . C3+G3+C4 - B2+F#3+B3 -";
  Buffer part = song.part();
  playRhythm(song, part, chords, chugs, 0.5, 1.0, rng);
  guitarBus(part, 4.5);
  return guitarLoop("guitar_middle", song, part, 0.15);
}

Clip guitarFast() {
  Rng rng(203);
  const Song song(170.0, 2);
  // Pedal-point run down the E minor scale, then up an E minor and a B7 arpeggio.
  const std::string lead =
      "B4 E4 C5 E4 B4 E4 A4 E4 G4 E4 A4 E4 B4 E4 G4 F#4 | E4 G4 B4 E5 G5 E5 B4 G4 F#4 A4 B4 D#5 F#5 D#5 B4 A4";
  Buffer part = render(song, steps(lead, 0.25), guitarVoice({1.5, 0.8, 0.15}, rng, 0.02));
  std::string open, muted;
  rhythm("mmmmmmmm", "E2", open, muted);
  rhythm("mmmm", "E2", open, muted);
  // The chords start at step 12, which is beat 6, exactly where the lead turns to its B7 arpeggio
  // (24 steps of 0.25).
  rhythm("C-C-", "B2", open, muted);
  playRhythm(song, part, open, muted, 0.5, 0.7, rng);
  guitarBus(part, 6.0);
  return guitarLoop("guitar_fast", song, part, 0.12);
}

// ---- music ------------------------------------------------------------------

Clip musicLevel() {
  Rng rng(301);
  const Song song(140.0, 20);
  Mixer mix(song.length());

  // Em C G D twice (the second time with a lead), then C D B B to turn back to Em.
  std::string open, muted;
  const std::vector<const char*> roots{"E2", "C3", "G2", "D3"};
  for (int bar = 0; bar < 16; ++bar) {
    // Each template is one bar of eight half-beat steps. These 16 bars go round the roots four
    // times, and the four calls below complete the 20.
    rhythm(bar < 8 ? "C-mm C-mC" : "C-mm mmC-", roots[static_cast<std::size_t>(bar % 4)], open, muted);
  }
  rhythm("C--- C-C-", "C3", open, muted);
  rhythm("C--- C-C-", "D3", open, muted);
  rhythm("C--- ----", "B2", open, muted);
  rhythm("mmmm mmmm", "B2", open, muted);
  doubleTracked(mix, song, open, muted, 0.5, 4.0, -19.0, rng);

  Buffer bassPart = render(song, bassUnder(open, muted, 0.5), bassVoice(rng));
  bassBus(bassPart);
  mix.add(bassPart, -17.0, 0.0, 0.0);

  const std::string melody =
      "B4 - - - G4 - A4 B4 | C5 - B4 - A4 - G4 - | D5 - - - B4 - G4 - | A4 - - - F#4 - D4 - | "
      "E5 - D5 - B4 - G4 A4 | B4 - A4 - G4 - E4 - | D4 - G4 - B4 - D5 - | F#5 - - - - - - - | "
      "E5 - - - D5 - - - | F#5 - - - A5 - - - | D#5 - - - - - - - | . . . . . . . .";
  // Beat 32 is bar 8, where the rhythm template changes. Twelve bars of melody reach the end of
  // the song, the last one silent to leave room for the toms.
  Buffer lead = render(song, steps(melody, 0.5, 32.0), guitarVoice({2.5, 0.7, 0.2}, rng, 0.05, 30.0));
  guitarBus(lead, 5.0);
  mix.add(lead, -18.0, 0.1, 0.3);

  std::string kicks, snares, hats, crashes, toms;
  for (int bar = 0; bar < 20; ++bar) {
    const bool turnaround = bar >= 16;
    kicks += turnaround ? "X.......X......." : "X.......x.x.....";
    // Bar 19 is silent here while the toms play; bars 7 and 15 get extra hits at the end.
    snares += bar == 19 ? "................" : bar % 8 == 7 ? "....X.......X.XX" : "....X.......X...";
    hats += turnaround ? "x...x...x...x..." : "x.x.X.x.x.x.X.x.";
    crashes += bar % 8 == 0 ? "x..............." : "................";
    toms += bar == 19 ? "A3 A3 A3 A3 F3 F3 F3 F3 D3 D3 D3 D3 A2 A2 A2 A2 " : repeat(".", 16);
  }
  mix.add(render(song, grid(kicks, 0.25), drum(kick, rng)), -16.0, 0.0, 0.05);
  mix.add(render(song, grid(snares, 0.25), drum(snare, rng)), -18.0, 0.05, 0.25);
  mix.add(render(song, grid(hats, 0.25), hatVoice(false, rng)), -30.0, 0.3, 0.1);
  mix.add(render(song, grid(crashes, 0.25), drum(crash, rng)), -24.0, -0.3, 0.2);
  // The toms play in one bar of 20, but playingRms averages the louder half of the loop, about ten
  // bars. While they sound they are therefore roughly 10 dB above the -19 given here.
  mix.add(render(song, steps(toms, 0.25), pitchedDrum(tom, rng)), -19.0, -0.1, 0.2);
  return music("music_level", mix.finish(0.45, 0.5, true), -15.0);
}


Clip musicMenu() {
  Rng rng(302);
  const Song song(96.0, 16);
  Mixer mix(song.length());
  const std::vector<std::string> chords{
      "E2 B2 D3 G3 B3 E4", "C3 E3 G3 B3 E4 G4", "G2 D3 G3 B3 D4 G4", "D3 A3 D4 E4 F#4 A4",
      "E2 B2 D3 G3 B3 E4", "C3 E3 G3 B3 E4 G4", "A2 E3 G3 C4 E4 G4", "D3 A3 D4 F#4 A4 D5"};
  std::vector<std::string> progression(chords);
  progression.insert(progression.end(), chords.begin(), chords.end());

  // Fingerpicked acoustic: bass note, then up and back down the chord, left to ring.
  Buffer picking = render(song, arpeggio(progression, {0, 2, 3, 4, 5, 4, 3, 2}, 0.5),
                          guitarVoice({3.0, 0.5, 0.2}, rng, 1.0));
  guitarBus(picking, 0.0);
  mix.add(picking, -18.0, -0.2, 0.35);

  std::string pads, bass;
  for (const std::string& chord : progression) {
    const std::vector<Hit> tones = steps(chord, 1.0);
    // Takes the third to fifth notes, so each chord needs at least five. Seven dashes hold them
    // for the rest of the bar.
    pads += noteName(tones[2].notes[0]) + "+" + noteName(tones[3].notes[0]) + "+" + noteName(tones[4].notes[0]) +
            " - - - - - - - ";
    // The lowest chord note serves as the root, an octave down (E2 becomes E1), in a rhythm of 3 +
    // 3 + 2 half beats.
    const std::string root = noteName(tones[0].notes[0] - 12);
    bass += root + " - - " + root + " - - " + root + " - ";
  }
  // Values are positional and follow the field order of Synth, so inserting a field there shifts
  // them all. Here the four saws swell in over 0.6 s, and the 1.0 s release overlaps the next
  // chord.
  const Synth pad{Wave::Saw, 4, 14.0, 0.6, 1.0, 0.8, 1.0, 900.0, 0.0, 0.2, 0.7, 0.0};
  mix.add(render(song, steps(pads, 0.5), synthVoice(pad, rng)), -27.0, 0.25, 0.5);
  const Synth round{Wave::Triangle, 1, 0.0, 0.01, 0.4, 0.6, 0.1, 700.0, 0.0, 0.2, 0.7, 0.0};
  mix.add(render(song, steps(bass, 0.5), synthVoice(round, rng)), -19.0, 0.0, 0.05);

  const std::string melody =
      "B4 - - - G4 - A4 B4 | E5 - - - D5 - B4 - | D5 - - - B4 - G4 - | A4 - - - - - . . | "
      "B4 - G4 - B4 - D5 - | E5 - G5 - F#5 - E5 - | C5 - - - E5 - D5 - | F#4 - - - A4 - - -";
  mix.add(render(song, steps(melody, 0.5, 32.0), bellVoice(1.5)), -21.0, 0.15, 0.6);

  std::string kicks, rims, shaker;
  for (int bar = 0; bar < 16; ++bar) {
    kicks += "x.........x.....";
    rims += bar < 4 ? "................" : "....o.......o...";
    shaker += "o.x.o.x.o.x.o.x.";
  }
  mix.add(render(song, grid(kicks, 0.25), drum(kick, rng)), -22.0, 0.0, 0.1);
  mix.add(render(song, grid(rims, 0.25), drum(snare, rng)), -25.0, 0.1, 0.4);
  mix.add(render(song, grid(shaker, 0.25), hatVoice(false, rng)), -33.0, 0.35, 0.3);
  return music("music_menu", mix.finish(0.75, 0.4, true), -18.0);
}

Clip musicCastle() {
  Rng rng(303);
  const Song song(104.0, 16);
  Mixer mix(song.length());
  // A harmonic minor: the E major chord pulls every phrase back to Am.
  const std::vector<std::string> bars{"Am", "F", "Dm", "E", "Am", "F", "Dm", "E",
                                      "Dm", "Am", "E", "Am", "F", "Dm", "E", "E"};
  auto voicing = [](const std::string& chord) -> std::string {
    // Names other than Am, F and Dm fall through to E major. A3 stays put through the other three
    // chords, so the voices move in small steps.
    return chord == "Am" ? "A3 C4 E4" : chord == "F" ? "A3 C4 F4" : chord == "Dm" ? "A3 D4 F4" : "G#3 B3 E4";
  };
  auto pedal = [](const std::string& chord) -> std::string {
    return chord == "Am" ? "A2" : chord == "F" ? "F2" : chord == "Dm" ? "D2" : "E2";
  };
  std::string organChords, pedals, timpani, tolls;
  std::vector<std::string> harpsichord;  // enters after the first phrase
  for (std::size_t bar = 0; bar < bars.size(); ++bar) {
    std::string v = voicing(bars[bar]);
    // Turning spaces into '+' makes one chord step out of three single notes: "A3 C4 E4" becomes
    // "A3+C4+E4".
    std::replace(v.begin(), v.end(), ' ', '+');
    organChords += v + " - - - ";
    pedals += pedal(bars[bar]) + " - - - ";
    // Eight half-beat steps, with hits on the first, third and fourth beats.
    timpani += pedal(bars[bar]) + " . . . " + pedal(bars[bar]) + " . " + pedal(bars[bar]) + "? . ";
    tolls += bar % 4 == 0 ? "A3 . . . " : ". . . . ";
    // Bar 4 here must match the start beat of 16.0 passed to arpeggio below.
    if (bar >= 4) {
      const std::vector<Hit> tones = steps(voicing(bars[bar]), 1.0);
      // The first note an octave up gives a fourth tone, so the order indexes 0 to 3 each pick a
      // different note.
      harpsichord.push_back(voicing(bars[bar]) + " " + noteName(tones[0].notes[0] + 12));
    }
  }
  mix.add(render(song, steps(organChords, 1.0), organVoice(true)), -19.0, 0.0, 0.5);
  mix.add(render(song, steps(pedals, 1.0), organVoice(true)), -20.0, 0.0, 0.3);

  // A bright, quickly damped string is close to a harpsichord's quill.
  Buffer harp = render(song, arpeggio(harpsichord, {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 1, 2, 3}, 0.25, 16.0),
                       guitarVoice({1.0, 0.95, 0.08}, rng, 0.15));
  guitarBus(harp, 0.0);
  mix.add(harp, -22.0, 0.3, 0.4);

  const std::string melody =
      "A4 - D5 - F5 - E5 D5 | C5 - - - A4 - - - | B4 - G#4 - B4 - D5 - | C5 - - - - - . . | "
      "F5 - E5 - D5 - C5 - | D5 - C5 - B4 - A4 - | G#4 - - - B4 - E5 - | D5 - C5 - B4 - G#4 -";
  mix.add(render(song, steps(melody, 0.5, 32.0), organVoice(false)), -20.0, -0.2, 0.45);
  mix.add(render(song, steps(timpani, 0.5), pitchedDrum(tom, rng)), -19.0, 0.0, 0.35);
  mix.add(render(song, steps(tolls, 1.0), bellVoice(3.0)), -24.0, -0.3, 0.6);
  return music("music_level_castle", mix.finish(0.9, 0.3, true), -16.0);
}

Clip musicSpace() {
  Rng rng(304);
  const Song song(124.0, 16);
  Mixer mix(song.length());
  const std::vector<std::string> triads{"C4 D#4 G4", "C4 D#4 G#4", "A#3 D#4 G4", "A#3 D4 F4",
                                        "C4 D#4 G4", "C4 D#4 G#4", "A#3 D#4 G4", "A#3 D4 F4",
                                        "C4 D#4 G#4", "A#3 D4 F4", "C4 D#4 G4", "C4 D#4 G4",
                                        "C4 D#4 G#4", "A#3 D4 F4", "B3 D4 G4", "B3 D4 G4"};
  const std::vector<std::string> roots{"C2", "G#1", "D#2", "A#1", "C2", "G#1", "D#2", "A#1",
                                       "G#1", "A#1", "C2", "C2", "G#1", "A#1", "G1", "G1"};
  std::string pads, bass;
  std::vector<std::string> arps;
  // triads and roots are read with the same index, so both lists need one entry per bar.
  for (std::size_t bar = 0; bar < triads.size(); ++bar) {
    std::string chord = triads[bar];
    std::replace(chord.begin(), chord.end(), ' ', '+');
    pads += chord + " - - - ";
    const std::string& r = roots[bar];
    const std::string up = noteName(noteMidi(r) + 12);
    // Sixteen quarter-beat steps hopping between the root and its octave; for C2 the bar begins C2
    // . C2 C3 . C2 C3 .
    bass += r + " . " + r + " " + up + " . " + r + " " + up + " . " + r + " . " + r + " " + up + " . " + r + " " +
            up + " . ";
    const std::vector<Hit> tones = steps(triads[bar], 1.0);
    std::string high;
    for (const Hit& t : tones) {
      high += noteName(t.notes[0] + 12) + " ";
    }
    // The triad goes up an octave and its first note up two: C4 D#4 G4 becomes C5 D#5 G5 C6, four
    // tones for the order below.
    arps.push_back(high + noteName(tones[0].notes[0] + 24));
  }
  const Synth supersaw{Wave::Saw, 5, 18.0, 0.3, 1.0, 0.8, 0.5, 1400.0, 0.0, 0.2, 0.7, 0.0};
  mix.add(render(song, steps(pads, 1.0), synthVoice(supersaw, rng)), -23.0, 0.0, 0.5);

  // Each note opens the filter at 250 + 2200 = 2450 Hz and lets it close with a 70 ms decay, which
  // gives the line its bite.
  const Synth acid{Wave::Saw, 1, 0.0, 0.003, 0.15, 0.5, 0.04, 250.0, 2200.0, 0.07, 2.5, 0.0};
  mix.add(render(song, steps(bass, 0.25), synthVoice(acid, rng)), -17.0, 0.0, 0.0);

  const Synth blip{Wave::Pulse, 1, 0.0, 0.002, 0.08, 0.2, 0.05, 1200.0, 3500.0, 0.05, 1.2, 0.0};
  Buffer arp = render(song, arpeggio(arps, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3}, 0.25),
                      synthVoice(blip, rng));
  // The delay is three sixteenths, about 0.36 s at tempo 124, so repeats land on the step grid.
  // Running before mix.add, they count towards the part's level and reach the reverb too.
  echo(arp, 0.75 * song.beatSeconds(), 0.4, 0.5, true);
  mix.add(arp, -23.0, -0.35, 0.3);

  const std::string melody =
      "C5 - - - D#5 - G5 - | F5 - - - D5 - A#4 - | G5 - - - - - D#5 F5 | G5 - - - C6 - - - | "
      "G#5 - G5 - F5 - D#5 - | F5 - D#5 - D5 - A#4 - | B4 - D5 - G5 - F5 - | D5 - - - B4 - - -";
  const Synth lead{Wave::Saw, 2, 7.0, 0.01, 0.3, 0.8, 0.15, 2500.0, 1500.0, 0.2, 1.0, 15.0};
  Buffer leadPart = render(song, steps(melody, 0.5, 32.0), synthVoice(lead, rng));
  echo(leadPart, song.beatSeconds(), 0.3, 0.3, true);
  mix.add(leadPart, -19.0, 0.2, 0.4);

  std::string kicks, claps, hats, openHats;
  for (int bar = 0; bar < 16; ++bar) {
    kicks += "X...x...X...x...";
    // Layers enter in stages: claps at bar 2, open hats at bar 8 together with the lead.
    claps += bar < 2 ? "................" : "....x.......x...";
    hats += "xoXoxoXoxoXoxoXo";
    openHats += bar < 8 ? "................" : "..x...x...x...x.";
  }
  mix.add(render(song, grid(kicks, 0.25), drum(kick, rng)), -16.0, 0.0, 0.0);
  mix.add(render(song, grid(claps, 0.25), drum(clap, rng)), -19.0, 0.0, 0.4);
  mix.add(render(song, grid(hats, 0.25), hatVoice(false, rng)), -30.0, 0.3, 0.1);
  mix.add(render(song, grid(openHats, 0.25), hatVoice(true, rng)), -31.0, -0.3, 0.2);
  return music("music_level_space", mix.finish(0.8, 0.3, true), -15.0);
}

Clip musicBoss() {
  Rng rng(305);
  const Song song(168.0, 24);
  Mixer mix(song.length());
  // E with the flat second and the tritone: the riff that says "this one bites".
  std::string open, muted;
  // Each pass adds 16 quarter-beat steps, 4+2+4+2+2+2 in even bars and 4+2+4+4+2 in odd ones. A
  // different sum would shift everything after it against the drums.
  for (int bar = 0; bar < 16; ++bar) {
    rhythm("mmmm", "E2", open, muted);
    rhythm("C-", "F2", open, muted);
    rhythm("mmmm", "E2", open, muted);
    if (bar % 2 == 0) {
      rhythm("C-", "G2", open, muted);
      rhythm("mm", "E2", open, muted);
      rhythm("C-", "A#2", open, muted);
    } else {
      rhythm("C---", "D3", open, muted);
      rhythm("mm", "E2", open, muted);
    }
  }
  // Half-time: big chords ringing, building back into the riff.
  for (const char* root : {"C3", "D3", "B2", "B2", "C3", "D3"}) {
    // The space does not end the hold, so the first chord rings for 12 steps, three beats, and the
    // second for one.
    rhythm("C------- ----C---", root, open, muted);
  }
  rhythm("C------- mmmmmmmm", "F2", open, muted);
  rhythm("mmmmmmmm mmmmmmmm", "F2", open, muted);
  doubleTracked(mix, song, open, muted, 0.25, 5.0, -18.0, rng);

  Buffer bassPart = render(song, bassUnder(open, muted, 0.25), bassVoice(rng));
  bassBus(bassPart);
  mix.add(bassPart, -17.0, 0.0, 0.0);

  const std::string melody =
      "E5 - - - F5 - E5 - | D#5 - - - B4 - - - | E5 - - - G5 - F#5 - | F5 - E5 - D#5 - B4 - | "
      "C5 - - - B4 - A4 - | B4 - - - F5 - - - | E5 - D#5 - E5 - G5 - | B5 - - - - - - -";
  // Covers bars 8 to 15 and ends where the half-time section begins.
  Buffer lead = render(song, steps(melody, 0.5, 32.0), guitarVoice({2.5, 0.75, 0.2}, rng, 0.05, 35.0));
  guitarBus(lead, 6.0);
  mix.add(lead, -18.0, 0.1, 0.3);

  std::string chords;
  // One chord per bar from beat 64, following the guitar roots C D B B C D F F. The last one has
  // B4 in place of A4, a tritone against F that leans back towards the E riff.
  for (const char* c : {"C3+G3+C4+E4", "D3+A3+D4+F#4", "B2+F#3+B3+D#4", "B2+F#3+B3+D#4", "C3+G3+C4+E4",
                        "D3+A3+D4+F#4", "F3+C4+F4+A4", "F3+C4+F4+B4"}) {
    chords += std::string(c) + " - - - ";
  }
  mix.add(render(song, steps(chords, 1.0, 64.0), organVoice(true)), -24.0, 0.0, 0.5);

  std::string kicks, snares, hats, crashes;
  for (int bar = 0; bar < 24; ++bar) {
    const bool halfTime = bar >= 16;
    kicks += halfTime ? "X.......x.x....." : bar < 8 ? "X.x.X.x.X.x.X.x." : "XxxxXxxxXxxxXxxx";
    // Bar 23 is also half-time, so its roll has to be tested first.
    snares += bar == 23 ? "xoxoxxxxXxXxXXXX" : halfTime ? "........X......." : "....X.......X...";
    hats += halfTime ? "x.x.x.x.x.x.x.x." : "X.x.X.x.X.x.X.x.";
    crashes += (halfTime || bar % 4 == 0) ? "x..............." : "................";
  }
  mix.add(render(song, grid(kicks, 0.25), drum(kick, rng)), -16.0, 0.0, 0.0);
  mix.add(render(song, grid(snares, 0.25), drum(snare, rng)), -17.0, 0.05, 0.25);
  mix.add(render(song, grid(hats, 0.25), hatVoice(false, rng)), -30.0, 0.3, 0.1);
  mix.add(render(song, grid(crashes, 0.25), drum(crash, rng)), -23.0, -0.3, 0.2);
  return music("music_boss", mix.finish(0.5, 0.5, true), -14.0);
}

Clip musicSpecial() {
  Rng rng(306);
  const Song song(112.0, 16);
  Mixer mix(song.length());
  // Sneaking pizzicato with chromatic steps; the clock never stops ticking.
  const std::string sneak = "D3 . A2 . D3 . G#2 . | D3 . A2 . A#2 A2 G#2 G2 | ";
  const std::string turn = "F3 . C3 . F3 . B2 . | E3 . A2 . C#3 . E3 . | ";
  // Three two-bar phrases and a two-bar turn make eight bars; playing the line twice fills the
  // song.
  const std::string line = repeat(sneak, 3) + turn;
  const PluckParams pizz{0.3, 0.5, 0.3};
  Buffer pizzicato = render(song, steps(line + line, 0.5), guitarVoice(pizz, rng, 0.1));
  guitarBus(pizzicato, 0.0);
  mix.add(pizzicato, -17.0, -0.15, 0.3);

  // Oom-pah stabs on the off-beats, a reedy pulse like a bassoon section.
  const std::string dm = ". D4+F4+A4 . D4+F4+A4 ";
  // Six bars of D minor, one of F and one of A7 follow the six sneaking bars and the turn of the
  // pizzicato line, so the two have to be edited together.
  const std::string stabBars = repeat(dm, 6) + ". F4+A4+C5 . F4+A4+C5 . C#4+E4+G4+A4 . C#4+E4+G4+A4 ";
  const Synth reed{Wave::Pulse, 1, 0.0, 0.005, 0.1, 0.4, 0.05, 700.0, 900.0, 0.05, 1.5, 0.0};
  mix.add(render(song, steps(stabBars + stabBars, 1.0), synthVoice(reed, rng)), -23.0, 0.2, 0.2);

  std::string ticks, kicks, hats;
  for (int bar = 0; bar < 16; ++bar) {
    // One tick per beat, alternating between a higher and a lower block.
    ticks += "E6 . B5 . E6 . B5 . ";
    kicks += "x.......x.......";
    hats += bar < 8 ? "................" : "..o...o...o...ox";
  }
  mix.add(render(song, steps(ticks, 0.5), pitchedDrum(woodblock, rng)), -24.0, 0.35, 0.2);
  mix.add(render(song, grid(kicks, 0.25), drum(kick, rng)), -22.0, 0.0, 0.05);
  mix.add(render(song, grid(hats, 0.25), hatVoice(false, rng)), -30.0, -0.3, 0.2);

  const std::string melody =
      "A5 . G#5 . A5 . F5 . | E5 . D#5 . E5 . C5 . | D5 . F5 . A5 . D6 . | C#6 - - - . . . . | "
      "A5 . G#5 . A5 . F5 . | A#5 . A5 . G5 . F5 . | E5 . G5 . A#5 . D6 . | C#6 - - - A5 - - -";
  mix.add(render(song, steps(melody, 0.5, 32.0), bellVoice(0.6)), -20.0, 0.25, 0.35);

  // A held minor second underneath, so it never quite relaxes.
  const Synth strings{Wave::Saw, 3, 10.0, 0.8, 1.0, 0.9, 1.0, 1500.0, 0.0, 0.2, 0.7, 8.0};
  const std::string held = "A4+A#4 " + repeat("-", 15);
  // held is 16 one-beat steps, four bars, so the strings sound in bars 4 to 7 and 12 to 15 and
  // rest in between.
  const std::string tension = repeat(". . . .", 4) + held + repeat(". . . .", 4) + held;
  mix.add(render(song, steps(tension, 1.0), synthVoice(strings, rng)), -27.0, -0.3, 0.5);
  return music("music_special", mix.finish(0.6, 0.5, true), -17.0);
}

Clip dollSong() {
  const Song song(120.0, 2);
  // A sing-song of our own: up the C major triad, a skip to A, and back home to C.
  const std::string tune = "C5 E5 G5 E5 F5 A5 G5 . | E5 D5 C5 D5 E5 . C5 - - - ";
  const std::string under = "C4 - G3 - F3 - G3 - | C4 - G3 - C4 - - - ";
  // The tune has 18 half-beat steps, 4.5 s at tempo 120, and its last bell rings 0.35 s more. That
  // makes 4.85 s, just inside the 4.9 s allowed here.
  const std::size_t length = song.length() + samples(0.9);  // played once: room for the last ring
  Mixer mix(length);
  // Allocated directly instead of with song.part(), because these buffers have to match the longer
  // length.
  Buffer bells(length, 0.0f), toy(length, 0.0f);
  song.play(bells, steps(tune, 0.5), bellVoice(0.35));
  song.play(toy, steps(under, 0.5), bellVoice(0.3));
  mix.add(bells, -18.0, 0.0, 0.3);
  mix.add(toy, -26.0, 0.0, 0.3);
  // The false given to finish and the one given to music belong together: nothing may fold back to
  // the start of a sound that is played once.
  return music("doll_song", mix.finish(0.5, 0.4, false), -16.0, false);
}

}  // namespace

// Clips share no generator, so their order here does not affect how they sound.
std::vector<Clip> guitarLoops() { return {guitarSlow(), guitarMiddle(), guitarFast()}; }

std::vector<Clip> musicTracks() {
  return {musicMenu(), musicLevel(), musicCastle(), musicSpace(), musicBoss(), musicSpecial(), dollSong()};
}

}  // namespace sg

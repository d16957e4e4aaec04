// Sounds made on the fly with Web Audio: the click, the chest's per-batch sparkle, the
// claim jingle and a gentle background loop. Browsers only allow audio after a gesture,
// so nothing sounds before the first tap; the music then starts if the game asked for it.
'use strict';

(function (root) {
  let ctx = null;
  let master = null;
  let musicGain = null;
  let musicWanted = false;
  let musicVolume = 0.5;
  let scheduler = null;
  let nextBeat = 0;
  let beat = 0;

  // Which of our sounds a clip (or the node carrying it) stands for.
  function kindOf(clip, name) {
    const s = (String(clip || '') + ' ' + String(name || '')).toLowerCase();
    if (/music|bgm|\bbg\b|background|theme|loop/.test(s)) return 'music';
    if (/milestone|fanfare/.test(s)) return 'milestone';
    if (/claim|collect|coin|cash/.test(s)) return 'claim';
    if (/chest|anim|open|batch|sparkle/.test(s)) return 'chest';
    return 'click';
  }

  function unlock() {
    if (!ctx) {
      const AC = root.AudioContext || root.webkitAudioContext;
      if (!AC) return false;
      ctx = new AC();
      master = ctx.createGain();
      master.gain.value = 0.9;
      master.connect(ctx.destination);
      musicGain = ctx.createGain();
      musicGain.gain.value = musicVolume * 0.35;
      musicGain.connect(master);
    }
    if (ctx.state === 'suspended') ctx.resume();
    if (musicWanted) startMusic();
    return true;
  }

  function ready() {
    return ctx && ctx.state === 'running';
  }

  function tone(type, freq, start, dur, peak, out, endFreq) {
    const o = ctx.createOscillator();
    const g = ctx.createGain();
    o.type = type;
    o.frequency.setValueAtTime(freq, start);
    if (endFreq) o.frequency.exponentialRampToValueAtTime(endFreq, start + dur);
    g.gain.setValueAtTime(0.0001, start);
    g.gain.exponentialRampToValueAtTime(Math.max(peak, 0.0002), start + Math.min(0.012, dur / 4));
    g.gain.exponentialRampToValueAtTime(0.0001, start + dur);
    o.connect(g);
    g.connect(out || master);
    o.start(start);
    o.stop(start + dur + 0.02);
  }

  const effects = {
    click(v) {
      const t = ctx.currentTime;
      tone('sine', 900, t, 0.07, 0.22 * v, null, 1500);
      tone('triangle', 2400, t, 0.025, 0.05 * v);
    },
    chest(v) {
      const t = ctx.currentTime;
      const notes = [784, 988, 1175, 1568];
      notes.forEach((f, i) => tone('triangle', f, t + i * 0.045, 0.22, 0.12 * v));
      tone('sine', 3136, t + 0.16, 0.3, 0.04 * v);
    },
    milestone(v) {
      const t = ctx.currentTime;
      [659, 831, 988, 1319].forEach((f, i) => tone('triangle', f, t + i * 0.07, 0.28, 0.1 * v));
      tone('sine', 1976, t + 0.28, 0.5, 0.06 * v, null, 2637);
    },
    claim(v) {
      const t = ctx.currentTime;
      tone('square', 988, t, 0.09, 0.07 * v);
      tone('square', 1319, t + 0.08, 0.35, 0.07 * v);
      tone('sine', 2637, t + 0.08, 0.4, 0.05 * v);
      [523, 659, 784, 1047].forEach((f, i) => tone('triangle', f, t + 0.12 + i * 0.06, 0.3, 0.08 * v));
    },
  };

  // Effects the game plays at volume 0 (sound turned off) stay silent.
  function play(clip, name, volume) {
    const kind = kindOf(clip, name);
    if (kind === 'music') {
      musicWanted = true;
      setMusicVolume(volume);
      if (ctx) startMusic();
      return;
    }
    const v = Number.isFinite(volume) ? volume : 1;
    if (v <= 0 || !ready()) return;
    effects[kind](Math.min(1, v));
  }

  function setVolume(clip, name, volume) {
    if (kindOf(clip, name) === 'music') setMusicVolume(volume);
  }

  function setMusicVolume(v) {
    musicVolume = Number.isFinite(v) ? Math.max(0, Math.min(1, v)) : musicVolume;
    if (musicGain) musicGain.gain.setTargetAtTime(musicVolume * 0.35, ctx.currentTime, 0.08);
  }

  // A slow four-chord loop: pad, bass and a soft arpeggio, scheduled a little ahead.
  const CHORDS = [
    [261.63, 329.63, 392.0, 493.88], // Cmaj7
    [220.0, 261.63, 329.63, 392.0], // Am7
    [174.61, 220.0, 261.63, 329.63], // Fmaj7
    [196.0, 246.94, 293.66, 349.23], // G7
  ];
  const BEAT = 60 / 92 / 2; // eighth notes at 92 bpm

  function startMusic() {
    if (scheduler || !ctx) return;
    nextBeat = ctx.currentTime + 0.1;
    scheduler = setInterval(scheduleAhead, 50);
    scheduleAhead();
  }

  function scheduleAhead() {
    if (!ctx || ctx.state !== 'running') return;
    while (nextBeat < ctx.currentTime + 0.25) {
      const bar = Math.floor(beat / 8) % CHORDS.length;
      const step = beat % 8;
      const chord = CHORDS[bar];
      if (step === 0) {
        chord.forEach((f) => pad(f, nextBeat, BEAT * 8));
        tone('sine', chord[0] / 2, nextBeat, BEAT * 3.5, 0.12, musicGain);
      }
      if (step === 4) tone('sine', chord[0] / 2, nextBeat, BEAT * 3.5, 0.09, musicGain);
      const arp = [0, 1, 2, 3, 2, 1, 2, 3][step];
      tone('triangle', chord[arp] * 2, nextBeat, BEAT * 1.6, step % 2 ? 0.025 : 0.04, musicGain);
      nextBeat += BEAT;
      beat++;
    }
  }

  function pad(freq, start, dur) {
    const o = ctx.createOscillator();
    const f = ctx.createBiquadFilter();
    const g = ctx.createGain();
    o.type = 'sawtooth';
    o.frequency.value = freq;
    o.detune.value = (Math.random() - 0.5) * 12;
    f.type = 'lowpass';
    f.frequency.value = 900;
    g.gain.setValueAtTime(0.0001, start);
    g.gain.linearRampToValueAtTime(0.018, start + dur * 0.3);
    g.gain.linearRampToValueAtTime(0.0001, start + dur);
    o.connect(f);
    f.connect(g);
    g.connect(musicGain);
    o.start(start);
    o.stop(start + dur + 0.05);
  }

  // The page going to the background silences everything; the loop resumes where it was.
  function suspend() {
    if (ctx && ctx.state === 'running') ctx.suspend();
  }
  function resume() {
    if (ctx && ctx.state === 'suspended') {
      ctx.resume().then(() => {
        if (ctx) nextBeat = Math.max(nextBeat, ctx.currentTime + 0.05);
      });
    }
  }

  const api = {
    kindOf,
    unlock,
    play,
    setVolume,
    suspend,
    resume,
    get state() {
      return { unlocked: !!ctx, running: ready(), music: musicWanted && !!scheduler, musicVolume };
    },
  };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).audio = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

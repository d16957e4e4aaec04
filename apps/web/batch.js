// Reads a frame's batch of changes straight out of the game module's memory (the words of
// src/hosts/browser/browser_frame_batch.h) and hands each change to a sink, one method per
// kind, with plain numbers and strings: nothing to parse, no object made per change, and a
// text that comes back is the string made the first time.
'use strict';

(function (root) {
  const TREE = 1;
  const HEADER_WORDS = 4;

  const STRING = 1;
  const CREATED = 2;
  const DESTROYED = 3;
  const SHOWN = 4;
  const TEXT = 5;
  const TEXT_COLOR = 6;
  const SPRITE = 7;
  const FILL = 8;
  const IMAGE_COLOR = 9;
  const INTERACTABLE = 10;
  const TOGGLE = 11;
  const DROPDOWN = 12;
  const OPTIONS = 13;
  const ACCESS_NAME = 14;
  const ANIM_BOOL = 15;
  const ANIM_TRIGGER = 16;
  const SOUND_PLAY = 17;
  const SOUND_VOLUME = 18;
  const POSITION = 19;
  const RESTART = 20;

  // Four decimals, rounded half away from zero as the game's JSON did, so a number reads here
  // exactly as it did there.
  function short(x) {
    if (!Number.isFinite(x)) return 0;
    const r = Math.round(Math.abs(x) * 10000) / 10000;
    return x < 0 ? -r : r;
  }

  // memory: anything with the module's current HEAPU8, HEAP32 and HEAPF32 (the module itself).
  // Growing memory replaces those arrays, so they are looked up again on every read.
  function createReader(memory) {
    const decoder = typeof TextDecoder !== 'undefined' ? new TextDecoder() : null;
    let strings = [];
    let u8 = null;
    let i32 = null;
    let f32 = null;

    // Short ASCII texts (most labels: amounts, timers) are quicker built here than decoded.
    // Each is made once: later records name its slot.
    function text(byteAt, length) {
      if (length <= 32) {
        let s = '';
        let i = 0;
        for (; i < length; i++) {
          const c = u8[byteAt + i];
          if (c > 127) break;
          s += String.fromCharCode(c);
        }
        if (i === length) return s;
      }
      return decoder.decode(u8.subarray(byteAt, byteAt + length));
    }

    // The text at word w: its byte length, then its bytes.
    function textAt(w) {
      return text((w + 1) * 4, i32[w]);
    }

    // Calls the sink for every change of the batch at byte offset ptr. True when the batch is
    // a new scene's: nothing is read then, and the page takes the whole tree (and calls reset).
    function read(ptr, sink) {
      u8 = memory.HEAPU8;
      i32 = memory.HEAP32;
      f32 = memory.HEAPF32;
      const base = ptr >> 2;
      if (i32[base + 2] & TREE) return true;
      const count = i32[base + 3];
      let w = base + HEADER_WORDS;
      for (let r = 0; r < count; r++) {
        const head = i32[w];
        const n = i32[w + 1];
        const p = w + 2;
        switch (head & 255) {
          case STRING:
            strings[n] = textAt(p);
            break;
          case CREATED: {
            const before = i32[p + 1];
            sink.created(i32[p], before < 0 ? null : before, textAt(p + 2));
            break;
          }
          case DESTROYED:
            sink.destroyed(n);
            break;
          case SHOWN:
            sink.shown(n, i32[p] !== 0);
            break;
          case TEXT:
            sink.text(n, strings[i32[p]]);
            break;
          case TEXT_COLOR:
            sink.textColor(n, short(f32[p]), short(f32[p + 1]), short(f32[p + 2]), short(f32[p + 3]));
            break;
          case SPRITE:
            sink.sprite(n, strings[i32[p]]);
            break;
          case FILL:
            sink.fill(n, short(f32[p]));
            break;
          case IMAGE_COLOR:
            sink.imageColor(n, short(f32[p]), short(f32[p + 1]), short(f32[p + 2]), short(f32[p + 3]));
            break;
          case INTERACTABLE:
            sink.interactable(n, i32[p] !== 0);
            break;
          case TOGGLE:
            sink.toggle(n, i32[p] !== 0);
            break;
          case DROPDOWN:
            sink.dropdown(n, i32[p]);
            break;
          case OPTIONS: {
            const options = [];
            let at = p + 1;
            for (let i = 0; i < i32[p]; i++) {
              options.push(textAt(at));
              at += 1 + ((i32[at] + 3) >> 2);
            }
            sink.options(n, options);
            break;
          }
          case ACCESS_NAME:
            sink.accessName(n, strings[i32[p]]);
            break;
          case ANIM_BOOL:
            sink.animBool(n, strings[i32[p]], i32[p + 1] !== 0);
            break;
          case ANIM_TRIGGER:
            sink.animTrigger(n, strings[i32[p]]);
            break;
          case SOUND_PLAY:
            sink.soundPlay(n, short(f32[p]));
            break;
          case SOUND_VOLUME:
            sink.soundVolume(n, short(f32[p]));
            break;
          case POSITION:
            sink.position(n, short(f32[p]), short(f32[p + 1]), short(f32[p + 2]));
            break;
          case RESTART:
            strings = [];
            break;
          default:
            break; // a kind this page does not know: its length lets it pass
        }
        w += head >>> 8;
      }
      return false;
    }

    return {
      read,
      // The game starts its string table again with every whole tree it sends.
      reset() {
        strings = [];
      },
      // A copy of the batch at byte offset ptr (benchmarks, tools).
      bytes(ptr) {
        const u8 = memory.HEAPU8;
        return u8.slice(ptr, ptr + memory.HEAP32[ptr >> 2]);
      },
      // A number of two words at word index w of the memory (times, where a float is too coarse).
      f64(w) {
        return new DataView(memory.HEAPU8.buffer).getFloat64(w * 4, true);
      },
    };
  }

  const api = { createReader, short };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).batch = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

// Draws the game's scene tree as DOM elements, one per node (data-name = the node's name,
// id = the node's id), and applies each frame's batch of changes to them. The handles of a
// node become: .t (its text), .img (its picture or bar, clipped by --fill), .btn, .tgl
// (a switch), select.dd, is-<bool> classes for animator bools and fx-<trigger> classes
// for one-shot animations.
'use strict';

(function (root) {
  function rgba(v) {
    if (!Array.isArray(v) || v.length < 3) return null;
    const c = (x) => Math.round(Math.max(0, Math.min(1, x)) * 255);
    const a = v.length > 3 ? Math.max(0, Math.min(1, v[3])) : 1;
    return `rgba(${c(v[0])},${c(v[1])},${c(v[2])},${a})`;
  }

  function createView({ host, document: doc, art, audio, onClick, onToggle, onDropdown, watch, seen, onSeen }) {
    const nodes = new Map(); // id → element
    const sounds = new Map(); // id → { clip, name, volume }
    let scene = -1;

    function el(id) {
      return nodes.get(id);
    }

    function setText(e, text) {
      const t = e.querySelector(':scope > .t');
      if (!t || t.textContent === text) return;
      // A label's one text node changed in place: no node leaves or enters the tree.
      const only = t.firstChild;
      if (only && only.nodeType === 3 && !only.nextSibling && text) only.nodeValue = text;
      else t.textContent = text;
    }

    function imgOf(e) {
      return e.querySelector(':scope > .img, :scope > .run > .img');
    }

    function setSprite(e, sprite) {
      const img = imgOf(e);
      if (!img) return;
      e.dataset.sprite = sprite || '';
      e.classList.toggle('has-sprite', !!sprite);
      img.innerHTML = sprite ? art.svg(sprite) : '';
    }

    // Bars told to run, by element: { win, anims, run }. Such a bar shows any fill by
    // scaling its window from the left edge: one transform, which the compositor moves along a
    // run without a style change per frame, and which needs no size, so a bar that changes size
    // stays right. The picture in the window varies only from top to bottom (style.css), so a
    // squeezed picture is the clipped one.
    const runners = new Map();
    let frozen = false;
    let frozeAt = null; // the timeline's time the game stood still at

    function runner(e) {
      let r = runners.get(e);
      if (r) return r;
      const img = imgOf(e);
      if (!img) return null;
      const win = doc.createElement('div');
      win.className = 'run';
      e.insertBefore(win, img);
      win.appendChild(img);
      e.classList.remove('partial');
      e.style.removeProperty('--fill');
      r = { win, anims: [], run: null, fill: 0, start: null, held: false, pace: null };
      runners.set(e, r);
      return r;
    }

    // Runs and rises hold their end a minute. An animation's end has Chromium draw a frame at
    // it even when the animation is taken off before: its animation clock wakes at the earliest
    // end it was told of. A run that the next cycle takes over held its end one second, so the
    // clock drew a frame for nothing about once a second, and each such frame set the next.
    const HOLD_MS = 60000;
    // The keyframes of an animation of `ms` that then holds its last frame `holdMs` longer, for
    // a duration of both (a keyframe without an offset stands at its index's share of the run).
    function holding(keys, ms, holdMs) {
      const k = ms / (ms + holdMs);
      const last = keys.length - 1;
      return keys.map((x, i) => ({ ...x, offset: (x.offset ?? i / last) * k })).concat([{ ...keys[last], offset: 1 }]);
    }
    const winAt = (f) => `scaleX(${Math.min(1, Math.max(0, f))})`;

    // A managed row runs the same cycle again and again, each a whole period after the last (its
    // length on the display's beat). Chromium draws one frame more after any frame that starts or
    // changes an animation, so a row at that steady pace has its bar and its floats drawn by loops
    // of the period, started once: the game's word at a cycle's end finds the loop at its turn and
    // changes nothing, and a word off the turn starts over with a single run.
    const TURN_MS = 0.5; // frame times are exact to well under this
    const PACE_SLACK_MS = 40; // a cycle's end waits for the frame at or after it: a beat or two
    // The turn of a loop from `start` with `period` that `now` is at, or -1 off its turns.
    function turnAt(start, period, now) {
      if (!(period > 0) || start === null || now === null) return -1;
      const k = Math.round((now - start) / period);
      return k >= 1 && Math.abs(now - start - k * period) <= TURN_MS ? k : -1;
    }

    function stopRun(r) {
      for (const a of r.anims) a.cancel();
      r.anims = [];
      r.run = null;
      r.held = false;
    }

    // A run out of sight is held: its animations go (each costs a restyle in every frame the
    // page draws, seen or not), and come back from the run's own start when it is seen again.
    // A run holds its end (HOLD_MS): the game's next word about the bar comes in the frame the
    // run reaches it.
    function startAnims(r) {
      const { from, to, seconds, period } = r.run;
      const ms = seconds * 1000;
      if (period) {
        // A loop: empty to full over the cycle, held full to the turn.
        const keys = holding([{ transform: winAt(0) }, { transform: winAt(1) }], ms, Math.max(0, period - ms));
        r.anims = [r.win.animate(keys, { duration: period, iterations: Infinity, easing: 'linear' })];
      } else {
        const timing = { duration: ms + HOLD_MS, easing: 'linear' };
        r.anims = [r.win.animate(holding([{ transform: winAt(from) }, { transform: winAt(to) }], ms, HOLD_MS), timing)];
      }
      for (const a of r.anims) {
        if (r.start !== null) a.startTime = r.start;
        if (frozen) {
          a.pause();
          a.currentTime = 0;
        }
      }
    }
    function hold(e, shown) {
      const r = runners.get(e);
      if (!r || !r.run || frozen) return;
      if (!shown && !r.held) {
        r.held = true;
        for (const a of r.anims) a.cancel();
        r.anims = [];
      } else if (shown && r.held) {
        r.held = false;
        if (r.run.period || r.start === null || !doc.timeline || doc.timeline.currentTime - r.start < r.run.seconds * 1000) startAnims(r);
      }
    }
    // Told of a watched part: the bars in it (a row) or the bar itself.
    if (onSeen)
      onSeen((part, shown) => {
        for (const e of runners.keys()) if (part === e || part.contains(e)) hold(e, shown);
        // Out of sight a row floats nothing: its loops go.
        if (!shown) for (const pool of looping) if (part.contains(pool.label)) stopFloatLoop(pool);
      });

    function setFill(e, fill) {
      const r = runners.get(e);
      if (!r) {
        e.style.setProperty('--fill', String(fill));
        e.classList.toggle('partial', fill < 1);
        return;
      }
      stopRun(r);
      r.pace = null;
      r.fill = fill;
      r.win.style.transform = winAt(fill);
      // A row whose bar stands pays no more: its floats' loops go.
      for (const pool of looping) if (pool.label.parentElement && pool.label.parentElement.contains(e)) stopFloatLoop(pool);
    }

    // From `from` now to `to` over `seconds`, then held at `to` until the game says more.
    function runFill(e, v) {
      const r = runner(e);
      if (!r || !Array.isArray(v) || v.length < 3) return;
      const [from, to, seconds] = v;
      const now = doc.timeline ? doc.timeline.currentTime : null;
      // A whole cycle, told while the game runs: the loop's next turn, or a step of its pace.
      const whole = from === 0 && to === 1 && seconds > 0 && now !== null && !frozen;
      if (whole && r.run && r.run.period && r.run.seconds === seconds && turnAt(r.start, r.run.period, now) > 0) return;
      const ms = seconds * 1000;
      const gap = whole && r.pace && r.pace.seconds === seconds ? now - r.pace.at : 0;
      stopRun(r);
      r.pace = whole ? { seconds, at: now } : null;
      r.fill = to;
      r.run = { from, to, seconds, period: gap >= ms - TURN_MS && gap <= ms + PACE_SLACK_MS ? gap : 0 };
      r.win.style.transform = winAt(to);
      if (!(seconds > 0)) return;
      // Told while the game stands still, the run starts when it goes on.
      r.start = frozen ? frozeAt : now;
      r.held = !frozen && !!seen && !seen(e);
      if (!r.held) startAnims(r);
    }

    // While the game stands still (paused), so do its bars.
    function freeze(on) {
      const now = doc.timeline ? doc.timeline.currentTime : null;
      if (!!on === frozen) return;
      frozen = !!on;
      if (on) frozeAt = now;
      // The game's pays stop while it stands still: so do the floats' loops.
      if (on) for (const pool of looping) stopFloatLoop(pool);
      for (const [e, r] of runners) {
        // The runs went on later by the time the game stood still.
        if (!on && r.start !== null && frozeAt !== null && now !== null) r.start += now - frozeAt;
        if (!on && r.pace && frozeAt !== null && now !== null) r.pace.at += now - frozeAt;
        for (const a of r.anims) {
          if (!on) {
            a.play();
            continue;
          }
          // A pause takes hold at the next frame; setting the time holds it here and now.
          const t = a.currentTime;
          a.pause();
          if (t !== null) a.currentTime = t;
        }
        if (!on && r.held && (!seen || seen(e))) hold(e, true);
      }
    }

    function setTextColor(e, v) {
      const c = rgba(v);
      e.classList.toggle('has-tc', !!c);
      if (c) e.style.setProperty('--tc', c);
    }

    function setImageColor(e, v) {
      const c = rgba(v);
      e.classList.toggle('has-ic', !!c);
      if (c) {
        e.style.setProperty('--ic', c);
        e.style.setProperty('--ia', String(v.length > 3 ? v[3] : 1));
      }
    }

    function setInteractable(e, on) {
      e.classList.toggle('disabled', !on);
      e.setAttribute('aria-disabled', on ? 'false' : 'true');
    }

    function setToggle(e, on) {
      e.setAttribute('aria-checked', on ? 'true' : 'false');
      e.classList.toggle('on', !!on);
    }

    function setOptions(sel, options) {
      const value = sel.value;
      sel.replaceChildren(
        ...options.map((o, i) => {
          const opt = doc.createElement('option');
          opt.value = String(i);
          opt.textContent = o;
          return opt;
        }),
      );
      if (value) sel.value = value;
    }

    // The game's words for a screen reader: a drop-down's go on its <select>.
    function setAccess(e, a) {
      const target = e.querySelector(':scope > select.dd') || e;
      if (a.role) e.setAttribute('role', a.role);
      if (a.name) target.setAttribute('aria-label', a.name);
      if (a.by) target.setAttribute('aria-labelledby', (a.name ? [target.id || (target.id = 'sel-' + e.id)] : []).concat(a.by.map(String)).join(' '));
      if (a.live) {
        if (!a.role) e.setAttribute('role', 'status');
        e.setAttribute('aria-live', 'polite');
        e.setAttribute('aria-atomic', 'true');
      }
    }

    function setShown(e, shown) {
      e.classList.toggle('off', !shown);
    }

    // The game points the player at a node: it scrolls into view.
    function focusNode(e) {
      const still = root.matchMedia && root.matchMedia('(prefers-reduced-motion: reduce)').matches;
      if (e.scrollIntoView) e.scrollIntoView({ block: 'center', inline: 'nearest', behavior: still ? 'auto' : 'smooth' });
    }

    // A float is a copy of the label that rises and goes by itself. Each label keeps a few
    // copies and sends up the one that rose longest ago: a copy is laid out once, and one that
    // rises again is only a new start of its own animation, where a new copy was a new node, a
    // new layer and a removal. A rise that has faded is taken off in the next frame the game
    // draws anyway: an animation in effect is restyled in every frame the page draws, and one
    // that ends by itself has the page drawn for nothing on screen. The rise holds its faded end
    // (HOLD_MS, as a bar's run does) to leave time for that frame.
    // A row scrolled out of sight floats nothing: each copy is a layer of its own while it rises.
    // A row at a manager's steady pace has its copies take turns in loops instead (TURN_MS).
    const MAX_FLOATS = 3;
    const FLOAT_MS = 1100;
    const RISE_KEYS = [
      { opacity: 0, transform: 'translateY(14px) scale(0.8)', easing: 'ease-out' },
      { opacity: 1, transform: 'translateY(0) scale(1.1)', offset: 0.15, easing: 'ease-out' },
      { opacity: 0, transform: 'translateY(-30px) scale(1)' },
    ];
    // Reduced motion: the amount shows and goes where it stands.
    const FADE_KEYS = [{ opacity: 0 }, { opacity: 1, offset: 0.15 }, { opacity: 1, offset: 0.7 }, { opacity: 0 }];
    const RISE = holding(RISE_KEYS, FLOAT_MS, HOLD_MS);
    const FADE = holding(FADE_KEYS, FLOAT_MS, HOLD_MS);
    const stillQuery = root.matchMedia ? root.matchMedia('(prefers-reduced-motion: reduce)') : null;
    const floats = new WeakMap(); // label → { label, copies, next, last, pace, loop }
    const rising = new Set(); // copies whose rise is in effect
    const looping = new Set(); // pools whose copies rise in a loop
    let floatCount = 0;
    // Takes off the rises that have faded; a copy without a rise stands faded (its label's
    // style has it transparent).
    function settleFloats() {
      for (const copy of rising) {
        const t = copy.rise ? copy.rise.currentTime : null;
        if (t !== null && t < FLOAT_MS) continue;
        if (copy.rise) copy.rise.cancel();
        copy.rise = null;
        rising.delete(copy);
      }
    }
    // A copy shows the label's amount and look; the number says which float it is, for tests
    // and tools (a copy rises again and again).
    function dress(copy, e) {
      setText(copy, e.querySelector(':scope > .t')?.textContent || '');
      if (copy.style.cssText !== e.style.cssText) copy.style.cssText = e.style.cssText;
      const cls = e.className.replace(/(^| )off(?= |$)/, ' ').trim() + ' float-copy';
      if (copy.className !== cls) copy.className = cls;
      copy.dataset.float = String(++floatCount);
    }
    function copyAt(pool, at, e) {
      let copy = pool.copies[at];
      if (!copy || copy.parentElement !== e.parentElement) {
        copy = e.cloneNode(true);
        copy.removeAttribute('id');
        e.parentElement.appendChild(copy);
        pool.copies[at] = copy;
      }
      if (copy.rise) copy.rise.cancel();
      copy.rise = null;
      rising.delete(copy);
      return copy;
    }
    // The period of the looping bar in `row`, or 0.
    function loopOf(row) {
      for (const [bar, r] of runners) if (r.run && r.run.period && row.contains(bar)) return r.run.period;
      return 0;
    }
    function stopFloatLoop(pool) {
      if (!pool.loop) return;
      for (const a of pool.loop.anims) a.cancel();
      pool.loop = null;
      pool.pace = null;
      looping.delete(pool);
    }
    // Pays a steady `gap` apart: `n` copies take turns, each rising once in n gaps, the first now
    // and each next one at the next pay.
    function startFloatLoop(pool, e, now, gap, n) {
      const period = gap * n;
      const keys = holding(stillQuery && stillQuery.matches ? FADE_KEYS : RISE_KEYS, FLOAT_MS, period - FLOAT_MS);
      const anims = [];
      for (let j = 0; j < n; j++) {
        const copy = copyAt(pool, j, e);
        dress(copy, e);
        const a = copy.animate(keys, { duration: period, iterations: Infinity, easing: 'linear' });
        a.startTime = now + j * gap;
        anims.push(a);
      }
      pool.loop = { start: now, period: gap, n, anims };
      pool.last = 0;
      pool.next = n % MAX_FLOATS;
      looping.add(pool);
    }

    function float(e) {
      let pool = floats.get(e);
      if (!pool) floats.set(e, (pool = { label: e, copies: [], next: 0, last: -1, pace: null, loop: null }));
      if (seen && !seen(e.parentElement)) return stopFloatLoop(pool);
      const still = doc.documentElement.classList.contains('reduce-motion');
      const now = doc.timeline ? doc.timeline.currentTime : null;
      // At a loop's turn its copy for the turn rises by itself: it needs only the amount.
      const turn = pool.loop && !still ? turnAt(pool.loop.start, pool.loop.period, now) : -1;
      if (turn > 0) return dress(pool.copies[turn % pool.loop.n], e);
      stopFloatLoop(pool);
      // Pays at the pace of the row's looping bar, or three the same gap apart: a manager's
      // pace, not a hand's.
      const gap = pool.pace && now !== null ? now - pool.pace.at : 0;
      const bar = loopOf(e.parentElement);
      const steady =
        gap > 0 &&
        ((pool.pace.gap > 0 && Math.abs(gap - pool.pace.gap) <= TURN_MS) || (bar > 0 && gap > bar / 2 && Math.abs(gap - Math.round(gap / bar) * bar) <= TURN_MS));
      pool.pace = now === null ? null : { at: now, gap };
      const n = Math.ceil(FLOAT_MS / gap);
      if (steady && !still && !frozen && n <= MAX_FLOATS) return startFloatLoop(pool, e, now, gap, n);
      // The copy that rose last goes up again once it has faded; only a row that pays faster
      // than a rise takes the next.
      const last = pool.copies[pool.last];
      let at = pool.last;
      if (!(last && (!last.rise || last.rise.currentTime >= FLOAT_MS))) {
        at = pool.next === pool.last ? (pool.next + 1) % MAX_FLOATS : pool.next;
        pool.next = (at + 1) % MAX_FLOATS;
      }
      pool.last = at;
      const copy = copyAt(pool, at, e);
      dress(copy, e);
      if (still) return;
      copy.rise = copy.animate(stillQuery && stillQuery.matches ? FADE : RISE, { duration: FLOAT_MS + HOLD_MS, easing: 'linear' });
      rising.add(copy);
    }

    function trigger(e, name) {
      if (name === 'float' && e.parentElement) return float(e);
      if (name === 'focus') focusNode(e);
      // A trigger that cuts another short starts from where that one had got to.
      const running = [...e.classList].filter((c) => c.startsWith('fx-'));
      if (running.length) {
        const now = root.getComputedStyle ? root.getComputedStyle(e).transform : 'none';
        e.style.setProperty('--fx-from', now && now !== 'none' ? now : 'translate(0,0)');
        running.forEach((c) => e.classList.remove(c));
        void e.offsetWidth;
      }
      e.classList.add('fx-' + name);
    }

    function scrollHome(e) {
      for (let p = e; p && p !== host; p = p.parentElement) {
        const style = root.getComputedStyle(p);
        if (/(auto|scroll)/.test(style.overflowY + style.overflowX)) {
          p.scrollTop = 0;
          p.scrollLeft = 0;
          return;
        }
      }
    }

    // Styles pick a node by the class of its name: the style engine files class rules under
    // their class, where it tries every [data-name=…] rule on every element of each restyle.
    function nameClass(name) {
      return 'n-' + name.replace(/[^A-Za-z0-9-]/g, (c) => '_' + c.charCodeAt(0).toString(16) + '_');
    }

    function make(node) {
      const e = doc.createElement('div');
      e.className = 'kw ' + nameClass(node.name);
      e.id = String(node.id);
      e.dataset.name = node.name;
      nodes.set(node.id, e);
      if (!node.shown) e.classList.add('off');
      if (node.image) {
        const img = doc.createElement('div');
        img.className = 'img';
        e.appendChild(img);
        e.classList.add('has-img');
        setSprite(e, node.image.sprite);
        if (node.image.run) runFill(e, node.image.run);
        else setFill(e, node.image.fill);
        if (node.image.color) setImageColor(e, node.image.color);
      }
      if (node.text !== undefined) {
        const t = doc.createElement('span');
        t.className = 't';
        e.appendChild(t);
        e.classList.add('has-text');
        setText(e, node.text);
        if (node.textColor) setTextColor(e, node.textColor);
      }
      if (node.button) {
        e.classList.add('btn');
        e.setAttribute('role', 'button');
        e.tabIndex = 0;
        e.dataset.bind = node.button.bind || '';
        if (node.button.repeat) e.dataset.repeat = 'true';
        setInteractable(e, node.button.on);
      }
      if (node.toggle !== undefined) {
        e.classList.add('tgl');
        e.setAttribute('role', 'switch');
        e.tabIndex = 0;
        const knob = doc.createElement('span');
        knob.className = 'knob';
        e.appendChild(knob);
        setToggle(e, node.toggle);
      }
      if (node.dropdown) {
        const sel = doc.createElement('select');
        sel.className = 'dd';
        setOptions(sel, node.dropdown.options);
        sel.value = String(node.dropdown.value);
        e.appendChild(sel);
        e.classList.add('has-dd');
      }
      if (node.access) setAccess(e, node.access);
      if (node.anim) {
        e.classList.add('anim');
        for (const [k, v] of Object.entries(node.anim)) e.classList.toggle('is-' + k, !!v);
        if (watch) watch(e);
      }
      if (node.sound) {
        const s = { clip: node.sound.clip, name: node.name, volume: node.sound.volume };
        sounds.set(node.id, s);
        e.dataset.sound = node.sound.clip || '';
        // A sound already started while the scene was built (the music) carries on here.
        if (node.sound.plays > 0 && audio.kindOf(s.clip, s.name) === 'music') audio.play(s.clip, s.name, s.volume);
      }
      if (node.pos) {
        e.style.setProperty('--x', String(node.pos[0]));
        e.style.setProperty('--y', String(node.pos[1]));
      }
      if (node.kids) for (const k of node.kids) e.appendChild(make(k));
      return e;
    }

    function forget(e) {
      const all = [e, ...e.querySelectorAll('.kw')];
      for (const x of all) {
        if (!x.id) continue; // a float's copy: no node of the game's
        nodes.delete(Number(x.id));
        sounds.delete(Number(x.id));
        runners.delete(x);
      }
      for (const pool of looping) if (e.contains(pool.label)) stopFloatLoop(pool);
    }

    function build(tree) {
      host.replaceChildren();
      nodes.clear();
      sounds.clear();
      runners.clear();
      for (const pool of looping) stopFloatLoop(pool);
      rising.clear();
      const top = make(tree);
      top.classList.add('scene-root');
      host.appendChild(top);
      host.dataset.scene = String(scene);
    }

    function insert(parentId, beforeId, tree) {
      const parent = el(parentId);
      if (!parent) return;
      const old = el(tree.id);
      if (old) {
        forget(old);
        old.remove();
      }
      const e = make(tree);
      const before = beforeId === null || beforeId === undefined ? null : el(beforeId);
      parent.insertBefore(e, before && before.parentElement === parent ? before : null);
    }

    // A setter of one value on the element of node n, when the page has it.
    const onNode = (set) => (n, v) => {
      const e = el(n);
      if (e) set(e, v);
    };
    // One method per kind of change, by node id: the page's reader of the game's frame
    // batch (batch.js) calls them, and so does the JSON form of a batch below.
    const sink = {
      created(parent, before, tree) {
        insert(parent, before, typeof tree === 'string' ? JSON.parse(tree) : tree);
      },
      destroyed: onNode((e) => {
        forget(e);
        e.remove();
      }),
      shown: onNode(setShown),
      text: onNode(setText),
      sprite: onNode(setSprite),
      fill: onNode(setFill),
      fillRun(n, from, to, seconds) {
        const e = el(n);
        if (e) runFill(e, [from, to, seconds]);
      },
      interactable: onNode(setInteractable),
      toggle: onNode(setToggle),
      animTrigger: onNode(trigger),
      textColor(n, r, g, b, a) {
        const e = el(n);
        if (e) setTextColor(e, [r, g, b, a]);
      },
      imageColor(n, r, g, b, a) {
        const e = el(n);
        if (e) setImageColor(e, [r, g, b, a]);
      },
      dropdown(n, index) {
        const sel = el(n) && el(n).querySelector(':scope > select.dd');
        if (sel) sel.value = String(index);
      },
      options(n, options) {
        const sel = el(n) && el(n).querySelector(':scope > select.dd');
        if (sel && Array.isArray(options)) setOptions(sel, options);
      },
      accessName(n, name) {
        const e = el(n);
        if (!e) return;
        const target = e.querySelector(':scope > select.dd') || e;
        target.setAttribute('aria-label', name);
      },
      animBool(n, name, on) {
        const e = el(n);
        if (e) e.classList.toggle('is-' + name, on);
      },
      soundPlay(n, volume) {
        const s = el(n) && sounds.get(n);
        if (s) audio.play(s.clip, s.name, volume);
      },
      soundVolume(n, volume) {
        const s = el(n) && sounds.get(n);
        if (!s) return;
        s.volume = volume;
        audio.setVolume(s.clip, s.name, volume);
      },
      position(n, x, y, z) {
        const e = el(n);
        if (!e) return;
        if (x === 0 && y === 0 && z === 0) scrollHome(e);
        e.style.setProperty('--x', String(x || 0));
        e.style.setProperty('--y', String(y || 0));
      },
    };

    function change(c) {
      const v = c.v;
      switch (c.k) {
        case 'created': return sink.created(c.parent, c.before, c.tree);
        case 'destroyed': return sink.destroyed(c.n);
        case 'shown': return sink.shown(c.n, v !== 0);
        case 'text': return sink.text(c.n, c.t);
        case 'textColor': return sink.textColor(c.n, v[0], v[1], v[2], v[3]);
        case 'sprite': return sink.sprite(c.n, c.t);
        case 'fill': return sink.fill(c.n, v);
        case 'fillRun': return sink.fillRun(c.n, v[0], v[1], v[2]);
        case 'imageColor': return sink.imageColor(c.n, v[0], v[1], v[2], v[3]);
        case 'interactable': return sink.interactable(c.n, v !== 0);
        case 'toggle': return sink.toggle(c.n, v !== 0);
        case 'dropdown': return sink.dropdown(c.n, v);
        case 'accessName': return sink.accessName(c.n, c.t);
        case 'options': return sink.options(c.n, c.o);
        case 'animBool': return sink.animBool(c.n, c.t, v !== 0);
        case 'animTrigger': return sink.animTrigger(c.n, c.t);
        case 'soundPlay': return sink.soundPlay(c.n, v);
        case 'soundVolume': return sink.soundVolume(c.n, v);
        case 'position': return sink.position(c.n, v[0], v[1], v[2]);
        default:
          return undefined;
      }
    }

    // One batch from the game: the whole tree after a scene load, or the frame's changes.
    function apply(batch) {
      settleFloats();
      if (batch.tree) {
        scene = batch.scene;
        build(batch.tree);
        return true;
      }
      if (batch.changes) for (const c of batch.changes) change(c);
      return false;
    }

    // One frame's batch as words in the game's memory (batch.js reads it into the sink). True
    // when it is a new scene's, which the page then takes whole.
    function applyFrame(reader, ptr) {
      settleFloats();
      return reader.read(ptr, sink);
    }

    function idOf(e) {
      return Number(e.id);
    }

    function inside(e) {
      return e && host.contains(e) && !e.closest('.off');
    }

    host.addEventListener('click', (ev) => {
      const t = ev.target;
      if (t.closest('select')) return;
      const tgl = t.closest('.tgl');
      if (inside(tgl)) {
        onToggle(idOf(tgl), tgl.getAttribute('aria-checked') !== 'true');
        return;
      }
      // A button that is off goes to the game too: it tells the player why nothing happens.
      const btn = t.closest('.btn');
      if (inside(btn)) onClick(idOf(btn));
    });
    host.addEventListener('keydown', (ev) => {
      if (ev.key !== 'Enter' && ev.key !== ' ') return;
      const t = ev.target;
      if (t.classList && (t.classList.contains('btn') || t.classList.contains('tgl'))) {
        ev.preventDefault();
        t.click();
      }
    });
    host.addEventListener('change', (ev) => {
      const sel = ev.target;
      if (!sel.classList.contains('dd')) return;
      const owner = sel.closest('.kw');
      if (owner) onDropdown(idOf(owner), Number(sel.value));
    });
    host.addEventListener('animationend', (ev) => {
      const e = ev.target;
      if (!ev.animationName.startsWith('fx-')) return;
      [...e.classList].filter((c) => c.startsWith('fx-')).forEach((c) => e.classList.remove(c));
    });

    return {
      apply,
      freeze,
      // The fill a bar shows now (0..1), as drawn: for tests and tools.
      shownFill(e) {
        const r = runners.get(e);
        if (!r) return Number(e.style.getPropertyValue('--fill') || 1);
        const m = new DOMMatrixReadOnly(root.getComputedStyle(r.win).transform);
        return m.a;
      },
      applyFrame,
      sink,
      element: el,
      byName(name) {
        return host.querySelector(`[data-name="${CSS.escape(name)}"]`);
      },
      get scene() {
        return scene;
      },
      get size() {
        return nodes.size;
      },
    };
  }

  const api = { createView, rgba };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).view = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

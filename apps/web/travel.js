// Saves that travel: a dated file to keep, a file loaded back, and a link (shared, or shown
// as a QR code) that brings the save onto another device. Every way in goes through the
// game's own import, with its checks and messages, after the player saw what the save holds.
//
// The link is this page with "#save=" and the export text. A text too long for a code a
// phone reads easily travels compressed: "KW1Z-<deflated payload>-<checksum>-END", the
// payload being the export's own (base 32 in the export's alphabet) and the checksum the
// export's, so that the game checks the inflated save exactly as it checks a pasted one.
'use strict';

(function (root) {
  const DIGITS = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
  const LINK_KEY = '#save=';
  // A code up to version 10 (57 modules a side) scans at once from any screen; a longer link
  // travels compressed when that gives a smaller code. Past version 20 (97 modules) the
  // sheet says to share the link or use a file if the code does not scan.
  const SMALL_VERSION = 10;
  const READABLE_VERSION = 20;
  const MAX_FILE_BYTES = 1 << 20;
  const MAX_LINK_CHARS = 64 * 1024;
  const MAX_INFLATED_BYTES = 1 << 20;

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  function toBase32(bytes) {
    let out = '';
    let acc = 0;
    let bits = 0;
    for (const b of bytes) {
      acc = ((acc << 8) | b) & 0xffff;
      bits += 8;
      while (bits >= 5) {
        bits -= 5;
        out += DIGITS[(acc >> bits) & 31];
      }
    }
    if (bits > 0) out += DIGITS[(acc << (5 - bits)) & 31];
    return out;
  }

  function fromBase32(text) {
    const out = [];
    let acc = 0;
    let bits = 0;
    for (const c of text) {
      const v = DIGITS.indexOf(c);
      if (v < 0) return null;
      acc = ((acc << 5) | v) & 0xfff;
      bits += 5;
      if (bits >= 8) {
        bits -= 8;
        out.push((acc >> bits) & 0xff);
      }
    }
    return Uint8Array.from(out);
  }

  // All of a stream, or null past `limit` bytes (a small link must not inflate to gigabytes).
  async function readAll(stream, limit) {
    const reader = stream.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        return null;
      }
      parts.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  function through(bytes, transform, limit) {
    return readAll(new Blob([bytes]).stream().pipeThrough(transform), limit);
  }

  const canCompress = () => typeof root.CompressionStream === 'function' && typeof root.DecompressionStream === 'function';

  // The export text's parts: "KW1-<payload>-<crc>-END", or null when it is not that shape.
  function split(text) {
    const m = /^KW1-([0-9A-Z]+)-([0-9A-F]{8})-END$/.exec(text);
    return m ? { payload: m[1], crc: m[2] } : null;
  }

  async function compact(text) {
    const parts = split(text);
    if (!parts || !canCompress()) return null;
    const bytes = fromBase32(parts.payload);
    if (!bytes) return null;
    const packed = await through(bytes, new root.CompressionStream('deflate-raw'), Infinity);
    return `KW1Z-${toBase32(packed)}-${parts.crc}-END`;
  }

  // The export text a link's save stands for, or null when it holds none.
  async function expand(saveText) {
    const text = String(saveText || '').toUpperCase();
    const m = /^KW1Z-([0-9A-Z]+)-([0-9A-F]{8})-END$/.exec(text);
    if (!m) return text.startsWith('KW') ? text : null;
    if (!canCompress()) return null;
    const packed = fromBase32(m[1]);
    if (!packed) return null;
    try {
      const bytes = await through(packed, new root.DecompressionStream('deflate-raw'), MAX_INFLATED_BYTES);
      return bytes ? `KW1-${toBase32(bytes)}-${m[2]}-END` : null;
    } catch {
      return null; // not deflate data
    }
  }

  function qrVersion(qr, text) {
    try {
      return qr.create(text, { errorCorrectionLevel: 'L' }).version;
    } catch {
      return Infinity; // longer than any code holds
    }
  }

  // The link for an export text: plain while its code is small, else the form of the
  // smaller code. Without an encoder (it could not be loaded), the shorter link.
  async function linkFor(qr, base, text) {
    const plain = { link: base + LINK_KEY + text, compressed: false };
    const plainVersion = qr ? qrVersion(qr, plain.link) : Infinity;
    if (plainVersion <= SMALL_VERSION) return plain;
    const packed = await compact(text);
    if (!packed) return plain;
    const link = base + LINK_KEY + packed;
    if (!qr) return packed.length < text.length ? { link, compressed: true } : plain;
    return qrVersion(qr, link) < plainVersion ? { link, compressed: true } : plain;
  }

  // The save text of a page address's fragment, or null when it carries none.
  function linkedSave(hash) {
    if (!String(hash || '').startsWith(LINK_KEY)) return null;
    let text = hash.slice(LINK_KEY.length);
    try {
      text = decodeURIComponent(text);
    } catch {
      // kept as it came
    }
    return text.slice(0, MAX_LINK_CHARS + 1);
  }

  // The code as SVG: one path of dark modules in a quiet zone of four.
  function qrSvg(qr, text, label) {
    const code = qr.create(text, { errorCorrectionLevel: 'L' });
    const n = code.modules.size;
    let d = '';
    for (let y = 0; y < n; y++)
      for (let x = 0; x < n; x++) if (code.modules.get(y, x)) d += `M${x + 4} ${y + 4}h1v1h-1z`;
    const side = n + 8;
    return {
      version: code.version,
      modules: n,
      svg:
        `<svg class="qr" role="img" aria-label="${escapeHtml(label)}" viewBox="0 0 ${side} ${side}" shape-rendering="crispEdges">` +
        `<rect width="${side}" height="${side}" fill="#fff"/><path d="${d}" fill="#000"/></svg>`,
    };
  }

  function datedName(now) {
    const p = (v) => String(v).padStart(2, '0');
    return `kilowatt-save-${now.getFullYear()}-${p(now.getMonth() + 1)}-${p(now.getDate())}-${p(now.getHours())}${p(now.getMinutes())}.txt`;
  }

  // `sheets`: the save screens' open / note / restart; `game()`: the running game;
  // `qr()`: the QR encoder, promised (it is loaded when first wanted); `base()`: this page's
  // address without its fragment.
  function createTravel({ document: doc, sheets, game, qr, base, navigator: nav = root.navigator, now = () => new Date() }) {
    const t = (key) => game().text(key);

    // The save's level and money, and a button that loads it: the last step of every way in.
    function confirmImport(el, text) {
      const r = JSON.parse(game().inspectSave(text));
      if (!r.ok) return sheets.note(el, r.message);
      sheets.note(el, '');
      const box = el.querySelector('.confirm');
      box.querySelector('.what').innerHTML =
        `<span class="level">${escapeHtml(t('importLevel'))} ${escapeHtml(r.level)}</span>` + `<span class="money">${escapeHtml(r.money)}</span>`;
      box.hidden = false;
      box.querySelector('.do').onclick = () => {
        const done = JSON.parse(game().importSave(text));
        if (done.ok) return sheets.restart(el, done.message);
        box.hidden = true;
        sheets.note(el, done.message);
      };
      box.querySelector('.cancel').onclick = () => el.close();
      box.querySelector('.do').focus();
    }

    function confirmHtml() {
      return (
        '<div class="confirm" hidden><p class="ask"><b>' +
        escapeHtml(t('importAskTitle')) +
        '</b> ' +
        escapeHtml(t('importAskInfo')) +
        '</p><p class="what"></p>' +
        `<button class="save-btn do" type="button">${escapeHtml(t('loadIt'))}</button>` +
        `<button class="save-btn cancel" type="button">${escapeHtml(t('cancel'))}</button></div>`
      );
    }

    function saveFile() {
      let name = '';
      const el = sheets.open('saveFile', () => {
        name = datedName(now());
        const text = game().exportSave();
        const url = URL.createObjectURL(new Blob([text + '\n'], { type: 'text/plain' }));
        const a = doc.createElement('a');
        a.href = url;
        a.download = name;
        a.hidden = true;
        doc.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        return `<h2>${escapeHtml(t('saveToFile'))}</h2><p class="hint saved-as">${escapeHtml(t('fileSaved'))} <b>${escapeHtml(name)}</b></p>`;
      });
      el.dataset.file = name;
    }

    function loadFile() {
      const el = sheets.open(
        'loadFile',
        () =>
          `<h2>${escapeHtml(t('loadFromFile'))}</h2><p class="hint">${escapeHtml(t('loadFileHint'))}</p>` +
          `<label class="save-btn choose">${escapeHtml(t('chooseFile'))}<input type="file" accept=".txt,text/plain" class="visually-hidden"></label>` +
          '<p class="note" role="alert" hidden></p>' +
          confirmHtml(),
      );
      const input = el.querySelector('input[type=file]');
      input.addEventListener('change', async () => {
        const file = input.files && input.files[0];
        el.querySelector('.confirm').hidden = true;
        if (!file) return;
        if (file.size > MAX_FILE_BYTES) return sheets.note(el, t('fileTooLarge'));
        let text;
        try {
          text = await file.text();
        } catch {
          return sheets.note(el, t('fileUnreadable'));
        }
        confirmImport(el, text);
      });
    }

    async function send() {
      let text = '';
      const el = sheets.open('send', () => {
        text = game().exportSave();
        return (
          `<h2>${escapeHtml(t('sendToDevice'))}</h2><p class="hint">${escapeHtml(t('sendHint'))}</p>` +
          '<div class="qr-box"></div><p class="note" role="status" hidden></p>' +
          '<div class="save-actions">' +
          (nav && nav.share ? `<button class="save-btn share" type="button">${escapeHtml(t('shareButton'))}</button>` : '') +
          `<button class="save-btn copy" type="button">${escapeHtml(t('copyLink'))}</button><span class="status" aria-live="polite"></span></div>`
        );
      });
      // The link works without its picture: copy and share stay when the encoder is missing.
      const encoder = await Promise.resolve()
        .then(qr)
        .catch(() => null);
      if (!el.isConnected) return;
      const { link, compressed } = await linkFor(encoder, base(), text);
      if (!el.isConnected) return;
      Object.assign(el.dataset, { link, compressed: String(compressed) });
      if (encoder) {
        const code = qrSvg(encoder, link, t('qrLabel'));
        el.querySelector('.qr-box').innerHTML = code.svg;
        Object.assign(el.dataset, { qrVersion: String(code.version), qrModules: String(code.modules) });
        if (code.version > READABLE_VERSION) sheets.note(el, t('sendLong'));
      } else {
        el.querySelector('.qr-box').hidden = true;
        sheets.note(el, t('qrMissing'));
      }
      const status = el.querySelector('.status');
      const share = el.querySelector('.share');
      if (share)
        share.addEventListener('click', () => {
          nav.share({ title: 'Kilowatt', url: link }).catch(() => {});
        });
      el.querySelector('.copy').addEventListener('click', () => {
        const clip = nav && nav.clipboard;
        if (!clip) return;
        clip.writeText(link).then(
          () => (status.textContent = t('copied')),
          () => {},
        );
      });
    }

    // A save that came in the page's address: asked about once, and gone from the address.
    async function openLink(hash) {
      const carried = linkedSave(hash);
      if (carried === null) return false;
      const el = sheets.open('link', () => `<h2>${escapeHtml(t('importAskTitle'))}</h2><p class="note" role="alert" hidden></p>` + confirmHtml());
      const text = carried.length > MAX_LINK_CHARS ? null : await expand(carried);
      if (!el.isConnected) return true;
      if (text === null) sheets.note(el, t('linkBroken'));
      else confirmImport(el, text);
      return true;
    }

    function show(screen) {
      if (screen === 'saveFile') return saveFile();
      if (screen === 'loadFile') return loadFile();
      if (screen === 'send') return send();
      return undefined;
    }

    return { show, openLink, carriesSave: (hash) => linkedSave(hash) !== null, handles: (screen) => ['saveFile', 'loadFile', 'send'].includes(screen) };
  }

  const api = { createTravel, toBase32, fromBase32, compact, expand, linkFor, linkedSave, datedName, READABLE_VERSION };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).travel = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

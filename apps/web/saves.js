// The save's own screens in the browser, opened from the settings: the rolling backups with a
// restore, and the save as text to copy out or paste in. The game is paused while one is
// open, so that its state is saved first. A restore or an import has the game retire (it can
// no longer save over the new state) and the page starts again from the store.
'use strict';

(function (root) {
  const NOTICE = 'kilowatt.notice';

  // "3 min ago", "1 h 20 min ago", "2 days ago".
  function ageText(seconds) {
    const s = Math.max(0, Math.floor(Number(seconds) || 0));
    if (s < 60) return 'less than a minute ago';
    const min = Math.floor(s / 60);
    if (min < 60) return `${min} min ago`;
    const h = Math.floor(min / 60);
    if (h < 24) return min % 60 ? `${h} h ${min % 60} min ago` : `${h} h ago`;
    const d = Math.floor(h / 24);
    return d === 1 ? '1 day ago' : `${d} days ago`;
  }

  function escapeHtml(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
  }

  function createSaves({ document: doc, overlay, pause, game, notices, reload }) {
    let sheet = null;

    function close() {
      if (!sheet) return false;
      sheet.close();
      return true;
    }

    // The game pauses (and so saves) before `content` reads anything of it, and resumes when
    // the sheet goes, unless another sheet took its place or the game restarts.
    function open(kind, content) {
      if (sheet) {
        sheet.dataset.handedOver = 'true';
        sheet.close();
      } else {
        pause(true);
      }
      const el = overlay(kind, content(), () => {
        if (sheet === el) sheet = null;
        if (!el.dataset.handedOver && !el.dataset.restarting) pause(false);
      });
      sheet = el;
      return el;
    }

    function note(el, text) {
      const n = el.querySelector('.note');
      n.textContent = text;
      n.hidden = !text;
    }

    // The store holds another game now: start from it, and say what happened once started.
    function restart(el, message) {
      el.dataset.restarting = 'true';
      try {
        notices.setItem(NOTICE, message);
      } catch {
        // the page starts again all the same
      }
      reload();
    }

    function backupRow(b) {
      let what = '<span class="damaged">Damaged</span>';
      if (b.readable && b.money === undefined && b.level === undefined) what = '<span class="new">A new game</span>';
      else if (b.readable)
        what =
          (b.money !== undefined ? `<span class="money">${escapeHtml(b.money)}</span>` : '') +
          (b.level !== undefined ? `<span class="level">Level ${escapeHtml(b.level)}</span>` : '');
      return (
        `<li data-backup="${b.id}"><span class="when"><b>${ageText(b.age)}</b><small>${escapeHtml(b.time.slice(0, 16))}</small></span>` +
        `<span class="what">${what}</span>` +
        `<button class="save-btn restore" type="button"${b.readable ? '' : ' disabled'}>Restore</button></li>`
      );
    }

    function showBackups() {
      const el = open('backups', () => {
        const list = JSON.parse(game().backups());
        return (
          '<h2>Backups</h2><p class="hint">Copies of your game kept as you play: from the last minute, ten minutes, hour and day.</p>' +
          '<p class="note" role="alert" hidden></p>' +
          (list.length ? `<ul class="backups">${list.map(backupRow).join('')}</ul>` : '<p class="empty">No backup yet: one is kept as your game is saved.</p>') +
          '<div class="confirm" hidden><p></p><button class="save-btn do" type="button">Restore</button>' +
          '<button class="save-btn cancel" type="button">Cancel</button></div>'
        );
      });
      const confirm = el.querySelector('.confirm');
      let chosen = null;
      el.querySelectorAll('.backups .restore').forEach((button) => {
        button.addEventListener('click', () => {
          const li = button.closest('li');
          chosen = Number(li.dataset.backup);
          el.querySelectorAll('.backups li').forEach((x) => x.classList.toggle('chosen', x === li));
          confirm.querySelector('p').textContent = `Replace your current game with the one of ${li.querySelector('.when b').textContent}?`;
          confirm.hidden = false;
          note(el, '');
        });
      });
      confirm.querySelector('.cancel').addEventListener('click', () => {
        confirm.hidden = true;
        el.querySelectorAll('.backups li').forEach((x) => x.classList.remove('chosen'));
      });
      confirm.querySelector('.do').addEventListener('click', () => {
        const r = JSON.parse(game().restoreBackup(chosen));
        if (r.ok) return restart(el, r.message);
        confirm.hidden = true;
        note(el, r.message);
      });
    }

    function showExport() {
      let text = '';
      const el = open('export', () => {
        text = game().exportSave();
        return (
          '<h2>Export save</h2><p class="hint">Keep this text somewhere safe, or paste it into Kilowatt on another device.</p>' +
          `<textarea class="save-text" readonly rows="6" spellcheck="false" aria-label="Your save as text">${escapeHtml(text)}</textarea>` +
          '<div class="save-actions"><button class="save-btn copy" type="button">Copy</button><span class="status" aria-live="polite"></span></div>'
        );
      });
      const area = el.querySelector('textarea');
      const status = el.querySelector('.status');
      el.querySelector('.copy').addEventListener('click', () => {
        const byHand = () => {
          area.focus();
          area.select();
          let ok = false;
          try {
            ok = doc.execCommand('copy');
          } catch {
            ok = false;
          }
          status.textContent = ok ? 'Copied' : 'Select the text and copy it';
        };
        const clip = root.navigator && root.navigator.clipboard;
        if (!clip) return byHand();
        clip.writeText(text).then(() => (status.textContent = 'Copied'), byHand);
      });
    }

    function showImport() {
      const el = open('import', () =>
        '<h2>Import save</h2><p class="hint">Paste a save text exported from Kilowatt. It replaces your current game.</p>' +
          '<textarea class="save-text" rows="6" spellcheck="false" autocomplete="off" autocapitalize="off" placeholder="KW1-…" aria-label="Save text"></textarea>' +
          '<p class="note" role="alert" hidden></p>' +
          '<div class="save-actions"><button class="save-btn import" type="button">Import</button></div>',
      );
      const area = el.querySelector('textarea');
      el.querySelector('.import').addEventListener('click', () => {
        const r = JSON.parse(game().importSave(area.value));
        if (r.ok) return restart(el, r.message);
        note(el, r.message);
      });
    }

    function show(screen) {
      if (screen === 'backups') return showBackups();
      if (screen === 'export') return showExport();
      if (screen === 'import') return showImport();
      console.warn('kilowatt: no save screen ' + screen);
    }

    // What the last restart was for, once.
    function takeNotice() {
      try {
        const text = notices.getItem(NOTICE);
        notices.removeItem(NOTICE);
        return text;
      } catch {
        return null;
      }
    }

    return {
      show,
      close,
      takeNotice,
      // For the other save screens of the page (travel.js): the same sheet, pause and restart.
      sheets: { open, note, restart },
      get open() {
        return sheet !== null;
      },
    };
  }

  const api = { createSaves, ageText };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).saves = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

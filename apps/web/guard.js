// Keeps the save safe in the page: exactly one tab plays and writes it (the others show a
// cover with "Play here", which takes over), and a save the browser refuses is shown to the
// player with the reason and the export at hand, until a later save gets through.
//
// The writer holds a Web Lock for as long as it plays; a tab that wants to play asks the
// holder (BroadcastChannel, and a storage event where there is none) to save and stop, and
// starts once the lock is its own. Without Web Locks the same is done with a lease in
// localStorage that the writer renews every second.
'use strict';

(function (root) {
  const LOCK = 'kilowatt.writer';
  const CHANNEL = 'kilowatt.writer';
  const TAKEOVER_KEY = 'kilowatt.writer.takeover';
  const LEASE_KEY = 'kilowatt.writer.lease';
  const RELOADED_TO_PLAY = 'kilowatt.playHere';
  const LEASE_RENEW_MS = 1000;
  const LEASE_STALE_MS = 3500;
  const RELOAD_GRACE_MS = 400;

  // English, Turkish, German, as the game numbers its languages.
  const TEXTS = [
    {
      elsewhere: 'Kilowatt is open in another tab',
      playHere: 'Play here',
      hint: 'Only one tab can play, so that no tab saves over another.',
      unsaved: 'Your progress cannot be saved',
      full: 'browser storage is full',
      denied: 'this browser does not allow storage',
      refused: 'the browser refused the write',
      retrying: 'The game keeps trying. Export your save to keep it safe.',
      exportSave: 'Export save',
    },
    {
      elsewhere: 'Kilowatt başka bir sekmede açık',
      playHere: 'Burada oyna',
      hint: 'Hiçbir sekme diğerinin kaydının üzerine yazmasın diye yalnızca bir sekme oynayabilir.',
      unsaved: 'İlerlemen kaydedilemiyor',
      full: 'tarayıcı depolaması dolu',
      denied: 'bu tarayıcı depolamaya izin vermiyor',
      refused: 'tarayıcı yazmayı reddetti',
      retrying: 'Oyun denemeye devam ediyor. Güvende tutmak için kaydını dışa aktar.',
      exportSave: 'Kaydı dışa aktar',
    },
    {
      elsewhere: 'Kilowatt ist in einem anderen Tab geöffnet',
      playHere: 'Hier spielen',
      hint: 'Nur ein Tab kann spielen, damit kein Tab den Spielstand eines anderen überschreibt.',
      unsaved: 'Dein Fortschritt kann nicht gespeichert werden',
      full: 'der Browserspeicher ist voll',
      denied: 'dieser Browser erlaubt kein Speichern',
      refused: 'der Browser hat das Schreiben abgelehnt',
      retrying: 'Das Spiel versucht es weiter. Exportiere deinen Spielstand, um ihn zu sichern.',
      exportSave: 'Spielstand exportieren',
    },
  ];

  // Why the browser refused a write, from the error it threw.
  function reasonOf(errorName) {
    if (errorName === 'QuotaExceededError' || errorName === 'NS_ERROR_DOM_QUOTA_REACHED') return 'full';
    if (errorName === 'SecurityError' || errorName === 'NotAllowedError') return 'denied';
    return 'refused';
  }

  // The language of the save before the game is open, else the browser's.
  function languageOf(storage, nav) {
    try {
      const rec = JSON.parse(storage.getItem('kilowatt.save') || 'null');
      if (rec && rec.languageSelected && rec.languageSelected[1] && rec.language) {
        const l = Number(rec.language[1]);
        if (l >= 0 && l < TEXTS.length) return l;
      }
    } catch {
      // an unreadable save is the game's to report
    }
    const lang = String((nav && nav.language) || '').toLowerCase();
    return lang.startsWith('tr') ? 1 : lang.startsWith('de') ? 2 : 0;
  }

  function createGuard({ document: doc, storage, session, navigator: nav, language, onLost, onExport, reload }) {
    const id = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const locks = nav && nav.locks && typeof nav.locks.request === 'function' ? nav.locks : null;
    const channel = typeof root.BroadcastChannel === 'function' ? new root.BroadcastChannel(CHANNEL) : null;
    let release = null; // ends the hold of the lock
    let holding = false;
    let lost = false;
    let leaseTimer = null;
    let banner = null;
    let failure = null;

    const texts = () => {
      const l = language();
      return TEXTS[l >= 0 && l < TEXTS.length ? l : languageOf(storage, nav)];
    };

    // --- the cover of a tab that does not play ------------------------------------------

    let cover = null;
    function showElsewhere(onPlayHere) {
      if (!cover) {
        cover = doc.createElement('div');
        cover.id = 'elsewhere';
        cover.className = 'elsewhere';
        cover.setAttribute('role', 'dialog');
        cover.setAttribute('aria-modal', 'true');
        cover.innerHTML =
          '<div class="elsewhere-card"><p class="elsewhere-title"></p><p class="elsewhere-hint"></p>' +
          '<button class="save-btn elsewhere-play" type="button"></button></div>';
        doc.body.appendChild(cover);
      }
      const t = texts();
      cover.querySelector('.elsewhere-title').textContent = t.elsewhere;
      cover.querySelector('.elsewhere-hint').textContent = t.hint;
      const button = cover.querySelector('.elsewhere-play');
      button.textContent = t.playHere;
      button.disabled = false;
      button.onclick = () => {
        button.disabled = true;
        onPlayHere();
      };
      cover.hidden = false;
      button.focus();
    }
    function hideElsewhere() {
      if (cover) cover.hidden = true;
    }

    // --- being asked to stop ---------------------------------------------------------------

    function stop() {
      if (!holding || lost) return;
      lost = true;
      // The game saves and stops before the lock goes, so the next tab reads this save.
      try {
        onLost();
      } finally {
        holding = false;
        if (leaseTimer) clearInterval(leaseTimer);
        leaseTimer = null;
        if (!locks) dropLease();
        if (release) release();
        release = null;
        hideBanner();
        // Its game is retired: playing here again means starting the page again.
        showElsewhere(() => {
          try {
            session.setItem(RELOADED_TO_PLAY, '1');
          } catch {
            // without the flag the reloaded tab asks before taking over
          }
          reload();
        });
      }
    }
    function onMessage(data) {
      if (data && data.type === 'takeover' && data.from !== id) stop();
    }
    if (channel) channel.onmessage = (e) => onMessage(e.data);
    root.addEventListener('storage', (e) => {
      if (e.key === TAKEOVER_KEY && e.newValue) {
        try {
          onMessage(JSON.parse(e.newValue));
        } catch {
          // not ours
        }
      }
    });
    function askToStop() {
      const message = { type: 'takeover', from: id, at: Date.now() };
      if (channel) channel.postMessage(message);
      try {
        storage.setItem(TAKEOVER_KEY, JSON.stringify(message));
      } catch {
        // the channel carries it where there is one
      }
    }

    // --- the lock ------------------------------------------------------------------------

    // Resolves with true once this tab holds the lock; with `wait` false, resolves false at
    // once when another tab holds it.
    function lock(wait) {
      if (!locks) return lease(wait);
      return new Promise((resolve) => {
        locks
          .request(LOCK, wait ? {} : { ifAvailable: true }, (l) => {
            if (!l) {
              resolve(false);
              return undefined;
            }
            holding = true;
            resolve(true);
            return new Promise((r) => (release = r));
          })
          .catch(() => resolve(false));
      });
    }

    function readLease() {
      try {
        return JSON.parse(storage.getItem(LEASE_KEY) || 'null');
      } catch {
        return null;
      }
    }
    function dropLease() {
      const l = readLease();
      if (l && l.id === id) storage.removeItem(LEASE_KEY);
    }
    function lease(wait) {
      return new Promise((resolve) => {
        const attempt = () => {
          const l = readLease();
          if (l && l.id !== id && Date.now() - l.at < LEASE_STALE_MS) {
            if (wait) setTimeout(attempt, 250);
            else resolve(false);
            return;
          }
          try {
            storage.setItem(LEASE_KEY, JSON.stringify({ id, at: Date.now() }));
          } catch {
            resolve(false);
            return;
          }
          // Two tabs may have written at once: the one whose lease stayed plays.
          setTimeout(() => {
            const mine = readLease();
            if (!mine || mine.id !== id) return wait ? attempt() : resolve(false);
            holding = true;
            leaseTimer = setInterval(() => {
              const now = readLease();
              if (now && now.id !== id) return stop();
              try {
                storage.setItem(LEASE_KEY, JSON.stringify({ id, at: Date.now() }));
              } catch {
                // a full storage cannot renew: the lease ages and the banner says why
              }
            }, LEASE_RENEW_MS);
            resolve(true);
          }, 60);
        };
        attempt();
      });
    }

    // Resolves once this tab may start its game: at once when no other tab plays, else when
    // the player chose to play here and the other tab stopped.
    async function acquire() {
      let reloadedToPlay = false;
      try {
        reloadedToPlay = session.getItem(RELOADED_TO_PLAY) === '1';
        session.removeItem(RELOADED_TO_PLAY);
      } catch {
        reloadedToPlay = false;
      }
      if (await lock(false)) return;
      // A page that starts itself again holds the lock until it is gone: wait for that.
      await new Promise((r) => setTimeout(r, RELOAD_GRACE_MS));
      if (await lock(false)) return;
      if (!reloadedToPlay) await new Promise((resolve) => showElsewhere(resolve));
      askToStop();
      await lock(true);
      hideElsewhere();
    }

    // --- failed saves --------------------------------------------------------------------

    function showBanner() {
      if (!banner) {
        banner = doc.createElement('div');
        banner.id = 'save-banner';
        banner.className = 'save-banner';
        banner.setAttribute('role', 'alert');
        banner.innerHTML = '<p><b class="what"></b> <span class="why"></span></p><button class="save-btn save-export" type="button"></button>';
        banner.querySelector('.save-export').addEventListener('click', () => onExport());
        doc.body.appendChild(banner);
      }
      const t = texts();
      banner.querySelector('.what').textContent = t.unsaved + ': ' + t[failure] + '.';
      banner.querySelector('.why').textContent = t.retrying;
      banner.querySelector('.save-export').textContent = t.exportSave;
      banner.dataset.reason = failure;
      banner.hidden = false;
    }
    function hideBanner() {
      if (banner) banner.hidden = true;
    }

    return {
      acquire,
      get holding() {
        return holding && !lost;
      },
      // The outcome of each write of the save record.
      saved(ok, errorName) {
        if (ok) {
          failure = null;
          hideBanner();
          return;
        }
        failure = reasonOf(errorName);
        showBanner();
      },
    };
  }

  const api = { createGuard, reasonOf, languageOf, TEXTS };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).guard = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

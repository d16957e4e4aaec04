// The game's pictures as inline SVG, drawn from a sprite id such as "gen/potato" or
// "star/4". Every picture is 64×64; gradients get ids of their own per drawing, since a
// gradient inside a hidden SVG cannot be borrowed by another one.
'use strict';

(function (root) {
  let serial = 0;

  function wrap(inner, label) {
    return (
      '<svg viewBox="0 0 64 64" xmlns="http://www.w3.org/2000/svg" role="img" aria-label="' +
      esc(label) +
      '">' +
      inner +
      '</svg>'
    );
  }

  function esc(s) {
    return String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  }

  function lin(id, a, b, vertical = true) {
    const dir = vertical ? 'x1="0" y1="0" x2="0" y2="1"' : 'x1="0" y1="0" x2="1" y2="1"';
    return `<linearGradient id="${id}" ${dir}><stop offset="0" stop-color="${a}"/><stop offset="1" stop-color="${b}"/></linearGradient>`;
  }

  function rad(id, stops) {
    return (
      `<radialGradient id="${id}">` +
      stops.map(([o, c, op]) => `<stop offset="${o}" stop-color="${c}"${op !== undefined ? ` stop-opacity="${op}"` : ''}/>`).join('') +
      '</radialGradient>'
    );
  }

  // The rounded tile behind every generator.
  function tile(u, a, b) {
    return `<defs>${lin('bg' + u, a, b)}</defs><rect x="1" y="1" width="62" height="62" rx="14" fill="url(#bg${u})"/>` +
      '<rect x="1" y="1" width="62" height="31" rx="14" fill="#fff" opacity=".12"/>';
  }

  const generators = {
    potato(u) {
      return (
        tile(u, '#a8e063', '#3f9b3a') +
        `<defs>${rad('bulb' + u, [['0', '#fffbe0'], ['.55', '#ffe066'], ['1', '#ffb703', 0]])}</defs>` +
        '<path d="M1 46 Q32 38 63 46 V49 Q50 63 32 63 Q14 63 1 49Z" fill="#7a4b2a"/>' +
        '<path d="M6 52 Q32 45 58 52 M10 58 Q32 52 54 58" stroke="#5c3820" stroke-width="2" fill="none"/>' +
        `<circle class="glow" cx="32" cy="15" r="12" fill="url(#bulb${u})"/>` +
        '<path d="M27 15 a5 5 0 1 1 10 0 q0 3 -2.5 5 h-5 q-2.5 -2 -2.5 -5z" fill="#ffe680" stroke="#d99a00" stroke-width="1"/>' +
        '<rect x="29.5" y="20" width="5" height="4" rx="1" fill="#94a3b8"/>' +
        '<path d="M30 24 C24 27 24 31 25 34 M34 24 C40 27 40 31 39 34" stroke="#1f2937" stroke-width="1.6" fill="none"/>' +
        '<ellipse cx="32" cy="41" rx="17" ry="12" fill="#c9955b"/>' +
        '<ellipse cx="28" cy="37" rx="9" ry="4" fill="#e2b47e" opacity=".7"/>' +
        '<g fill="#9a6a39"><circle cx="22" cy="43" r="1.5"/><circle cx="36" cy="47" r="1.3"/><circle cx="42" cy="39" r="1.4"/><circle cx="29" cy="48" r="1"/></g>' +
        '<rect x="23.5" y="31" width="3" height="8" rx="1" fill="#e07b2e"/><rect x="37.5" y="31" width="3" height="8" rx="1" fill="#cbd5e1"/>'
      );
    },
    wind(u) {
      const blade = 'M32 22 C30 14 30.5 6 32 3 C33.5 6 34 14 32 22Z';
      return (
        tile(u, '#9ad8ff', '#3b82d6') +
        '<g fill="#fff" opacity=".85"><ellipse cx="14" cy="14" rx="7" ry="3"/><ellipse cx="50" cy="10" rx="6" ry="2.5"/></g>' +
        '<path d="M1 52 Q18 42 34 50 T63 47 V50 Q58 63 32 63 Q6 63 1 50Z" fill="#4ade80"/>' +
        '<path d="M1 56 Q24 48 63 55 V52 Q58 63 32 63 Q6 63 1 52Z" fill="#22c55e"/>' +
        '<path d="M29.5 23 H34.5 L37 55 H27Z" fill="#f8fafc"/><path d="M32 23 H34.5 L37 55 H32Z" fill="#dbe3ee"/>' +
        '<rect x="30" y="44" width="4" height="6" rx="1" fill="#64748b"/>' +
        `<g class="spin" style="transform-origin:32px 22px">` +
        `<path d="${blade}" fill="#fff"/><path d="${blade}" fill="#eef2f7" transform="rotate(120 32 22)"/><path d="${blade}" fill="#e2e8f0" transform="rotate(240 32 22)"/>` +
        '</g><circle cx="32" cy="22" r="3" fill="#f97316"/><circle cx="32" cy="22" r="1.2" fill="#fff"/>'
      );
    },
    solar(u) {
      return (
        tile(u, '#ffe08a', '#ff8a3d') +
        `<defs>${lin('pv' + u, '#2f5fd0', '#172f7a', false)}</defs>` +
        '<g class="pulse" style="transform-origin:48px 15px"><circle cx="48" cy="15" r="7" fill="#fff3b0"/>' +
        '<g stroke="#fff3b0" stroke-width="2" stroke-linecap="round"><path d="M48 3v3M48 24v3M36 15h3M57 15h3M39.5 6.5l2 2M54.5 21.5l2 2M39.5 23.5l2-2M54.5 8.5l2-2"/></g></g>' +
        '<path d="M30 44 L28 56 M44 44 L46 56" stroke="#475569" stroke-width="3" stroke-linecap="round"/>' +
        '<path d="M1 55 H63 V49 Q63 63 49 63 H15 Q1 63 1 49Z" fill="#b45309" opacity=".55"/>' +
        `<path d="M10 46 L22 24 L58 24 L50 46Z" fill="url(#pv${u})" stroke="#e2e8f0" stroke-width="1.6" stroke-linejoin="round"/>` +
        '<path d="M22 46 L31 24 M35 46 L42 24 M13.5 39.5 L54 39.5 M17.5 31.5 L56.5 31.5" stroke="#8fb4ff" stroke-width="1.1"/>' +
        '<path d="M14 44 L24 26 L30 26 L21 44Z" fill="#fff" opacity=".18"/>'
      );
    },
    barrage(u) {
      return (
        tile(u, '#93dcff', '#0b5d99') +
        `<defs>${lin('wt' + u, '#60a5fa', '#1d4ed8')}${lin('cn' + u, '#e5e7eb', '#94a3b8', false)}` +
        `<clipPath id="fl${u}"><rect x="24" y="31.5" width="16" height="22"/></clipPath></defs>` +
        '<path d="M1 30 L14 16 L24 26 L24 63 H1Z" fill="#64748b"/><path d="M63 28 L50 14 L40 26 L40 63 H63Z" fill="#475569"/>' +
        `<path d="M14 22 H50 V30 H14Z" fill="url(#wt${u})"/>` +
        `<path d="M18 28 H46 L50 52 H14Z" fill="url(#cn${u})"/>` +
        '<path d="M18 28 H46 V31 H18Z" fill="#f8fafc"/>' +
        // The falling water moves by one dash period: drawn a period higher, cut to the sluice.
        `<g clip-path="url(#fl${u})"><g class="flow" stroke="#e0f2fe" stroke-width="3" stroke-linecap="round" stroke-dasharray="4 4"><path d="M26 25 V52"/><path d="M32 25 V52"/><path d="M38 25 V52"/></g></g>` +
        '<path d="M1 52 Q8 49 16 52 T32 52 T48 52 T63 52 V50 Q63 63 49 63 H15 Q1 63 1 50Z" fill="#38bdf8"/>' +
        '<path d="M6 57 Q12 55 18 57 M30 58 Q36 56 42 58" stroke="#e0f2fe" stroke-width="1.4" fill="none"/>'
      );
    },
    sea(u) {
      return (
        tile(u, '#7eeaf8', '#0b6b86') +
        '<circle cx="14" cy="14" r="5" fill="#fef9c3" opacity=".9"/>' +
        '<path d="M40 12 H48 V40 H40Z" fill="#facc15"/><path d="M40 18 H48 V22 H40Z M40 28 H48 V32 H40Z" fill="#ef4444"/>' +
        '<path d="M37 10 H51 L49 6 H39Z" fill="#334155"/><circle class="glow" cx="44" cy="5" r="2.2" fill="#f87171"/>' +
        '<path d="M44 40 V50 M20 36 H40" stroke="#94a3b8" stroke-width="3"/><rect x="14" y="31" width="10" height="10" rx="2" fill="#e2e8f0"/>' +
        '<path d="M17 34 h4 M17 37 h4" stroke="#0ea5e9" stroke-width="1.5"/>' +
        '<g class="bob"><path d="M1 44 Q9 39 17 44 T33 44 T49 44 T63 44 V49 Q63 63 49 63 H15 Q1 63 1 49Z" fill="#0891b2"/>' +
        '<path d="M1 50 Q9 45 17 50 T33 50 T49 50 T63 50 V52 Q63 63 49 63 H15 Q1 63 1 52Z" fill="#0e7490"/>' +
        '<path d="M4 44 Q9 41 14 44 M36 44 Q41 41 46 44" stroke="#cffafe" stroke-width="1.5" fill="none"/></g>'
      );
    },
    tesla(u) {
      return (
        tile(u, '#9b7cf7', '#32106e') +
        `<defs>${lin('cu' + u, '#f59e0b', '#b45309', false)}${lin('tr' + u, '#f1f5f9', '#94a3b8')}</defs>` +
        '<g fill="#fff" opacity=".7"><circle cx="9" cy="30" r=".8"/><circle cx="56" cy="36" r=".8"/><circle cx="50" cy="50" r=".6"/></g>' +
        '<g class="arc" fill="none" stroke="#fde68a" stroke-width="1.8" stroke-linejoin="round" stroke-linecap="round">' +
        '<path d="M18 14 L10 10 L13 6 L4 3"/><path d="M46 14 L53 18 L51 23 L60 26"/><path d="M22 10 L18 3"/></g>' +
        `<ellipse cx="32" cy="15" rx="16" ry="6.5" fill="url(#tr${u})"/><ellipse cx="32" cy="13.5" rx="10" ry="3" fill="#fff" opacity=".6"/>` +
        '<rect x="29" y="20" width="6" height="4" fill="#94a3b8"/>' +
        `<rect x="25" y="24" width="14" height="26" rx="2" fill="url(#cu${u})"/>` +
        '<g stroke="#78350f" stroke-width="1" opacity=".6"><path d="M25 28 H39 M25 32 H39 M25 36 H39 M25 40 H39 M25 44 H39"/></g>' +
        '<path d="M18 50 H46 L50 58 H14Z" fill="#334155"/><rect x="12" y="57" width="40" height="4" rx="2" fill="#1e293b"/>'
      );
    },
    nuclear(u) {
      return (
        tile(u, '#fbe36a', '#4d8a12') +
        `<defs>${lin('ct' + u, '#f8fafc', '#a3b0c2', false)}</defs>` +
        '<g class="steam" fill="#fff"><circle cx="26" cy="13" r="6" opacity=".9"/><circle cx="34" cy="9" r="7" opacity=".85"/><circle cx="42" cy="13" r="5.5" opacity=".8"/></g>' +
        `<path d="M20 18 H44 Q38 34 46 58 H18 Q26 34 20 18Z" fill="url(#ct${u})"/>` +
        '<path d="M20 18 H44 V21 H20Z" fill="#64748b"/>' +
        '<g transform="translate(32 42)" fill="none" stroke="#16a34a" stroke-width="1.4"><ellipse rx="8" ry="3"/><ellipse rx="8" ry="3" transform="rotate(60)"/><ellipse rx="8" ry="3" transform="rotate(-60)"/><circle r="1.8" fill="#16a34a"/></g>' +
        '<path d="M1 56 H63 V50 Q63 63 49 63 H15 Q1 63 1 50Z" fill="#3f6212"/>'
      );
    },
    fusion(u) {
      return (
        tile(u, '#4338ca', '#140b3a') +
        `<defs>${lin('pl' + u, '#ff6ad5', '#ffb443', false)}${rad('core' + u, [['0', '#fff'], ['.4', '#ffd6f5'], ['1', '#ff6ad5', 0]])}</defs>` +
        '<ellipse cx="32" cy="36" rx="25" ry="14" fill="#475569"/><ellipse cx="32" cy="34" rx="25" ry="14" fill="#94a3b8"/>' +
        '<ellipse cx="32" cy="34" rx="13" ry="6" fill="#1e1b4b"/>' +
        `<ellipse class="pulse" style="transform-origin:32px 34px" cx="32" cy="34" rx="19" ry="9.5" fill="none" stroke="url(#pl${u})" stroke-width="4"/>` +
        `<circle class="glow" cx="32" cy="34" r="10" fill="url(#core${u})"/>` +
        '<g fill="#cbd5e1"><rect x="9" y="40" width="4" height="10" rx="1"/><rect x="51" y="40" width="4" height="10" rx="1"/><rect x="30" y="46" width="4" height="10" rx="1"/></g>' +
        '<g fill="#fff" opacity=".8"><circle cx="10" cy="10" r=".9"/><circle cx="52" cy="8" r=".7"/><circle cx="44" cy="16" r=".6"/></g>'
      );
    },
    dyson(u) {
      return (
        tile(u, '#1e1b4b', '#020617') +
        `<defs>${rad('sun' + u, [['0', '#fffbe6'], ['.45', '#fcd34d'], ['.8', '#f97316'], ['1', '#ea580c']])}${rad('halo' + u, [['0', '#fb923c', '.7'], ['1', '#fb923c', 0]])}</defs>` +
        '<g fill="#fff"><circle cx="8" cy="9" r=".8"/><circle cx="55" cy="12" r="1"/><circle cx="12" cy="52" r=".7"/><circle cx="54" cy="54" r=".8"/><circle cx="44" cy="5" r=".5"/></g>' +
        `<circle class="glow" cx="32" cy="32" r="22" fill="url(#halo${u})"/>` +
        `<circle cx="32" cy="32" r="12" fill="url(#sun${u})"/>` +
        '<g class="spin-slow" style="transform-origin:32px 32px">' +
        '<ellipse cx="32" cy="32" rx="25" ry="9" fill="none" stroke="#93c5fd" stroke-width="3" stroke-dasharray="5 3" transform="rotate(-20 32 32)"/>' +
        '<ellipse cx="32" cy="32" rx="25" ry="9" fill="none" stroke="#c4b5fd" stroke-width="2" stroke-dasharray="3 4" transform="rotate(35 32 32)"/></g>'
      );
    },
  };

  const GENERATOR_KEYS = [
    ['potato', /potato|patates|kartoffel/],
    ['wind', /wind/],
    ['solar', /solar|sun\b/],
    ['barrage', /barrage|dam\b|hydro/],
    ['sea', /sea|pump|wave|ocean/],
    ['nuclear', /nuclear|atom/],
    ['fusion', /fusion/],
    ['dyson', /dyson|hearth/],
    ['tesla', /tesla/],
  ];

  const STAR_COLOURS = [
    ['#e2e8f0', '#94a3b8'],
    ['#f0b27a', '#a0522d'],
    ['#e2e8f0', '#64748b'],
    ['#fde047', '#ca8a04'],
    ['#6ee7b7', '#059669'],
    ['#93c5fd', '#2563eb'],
    ['#fca5a5', '#dc2626'],
    ['#d8b4fe', '#9333ea'],
    ['#a5f3fc', '#f0abfc'],
  ];

  function star(n, u) {
    const level = Math.max(0, Math.min(8, n));
    const [a, b] = STAR_COLOURS[level];
    const pts = [];
    for (let i = 0; i < 10; i++) {
      const r = i % 2 ? 11.5 : 27;
      const t = (Math.PI / 5) * i - Math.PI / 2;
      pts.push((32 + r * Math.cos(t)).toFixed(1) + ',' + (34 + r * Math.sin(t)).toFixed(1));
    }
    const shape = `<polygon points="${pts.join(' ')}" stroke-linejoin="round"`;
    const body =
      level === 0
        ? `${shape} fill="#fff" fill-opacity=".25" stroke="#cbd5e1" stroke-width="3"/>`
        : `<defs>${lin('st' + u, a, b)}</defs>${shape} fill="url(#st${u})" stroke="#fff" stroke-width="2.5"/>` +
          '<path d="M32 12 L36 27 L24 25Z" fill="#fff" opacity=".35"/>';
    const sparkle =
      level === 8 ? '<g class="glow" fill="#fff"><path d="M52 8 l2 5 5 2 -5 2 -2 5 -2 -5 -5 -2 5 -2z"/><path d="M10 44 l1.3 3 3 1.3 -3 1.3 -1.3 3 -1.3 -3 -3 -1.3 3 -1.3z"/></g>' : '';
    const label = level > 0 ? `<text x="32" y="40" text-anchor="middle" font-family="system-ui,sans-serif" font-weight="800" font-size="15" fill="#fff" stroke="#0f172a" stroke-width=".6" paint-order="stroke">${level}</text>` : '';
    return body + sparkle + label;
  }

  const QUANTITY = {
    x1: ['x1', '#34d399', '#047857'],
    x10: ['x10', '#60a5fa', '#1d4ed8'],
    x100: ['x100', '#c084fc', '#7e22ce'],
    max: ['MAX', '#fbbf24', '#c2410c'],
  };

  function quantity(key, u) {
    const [label, a, b] = QUANTITY[key];
    const size = label.length > 3 ? 19 : label.length > 2 ? 22 : 26;
    return (
      `<defs>${lin('q' + u, a, b)}</defs><rect x="2" y="10" width="60" height="44" rx="14" fill="url(#q${u})"/>` +
      '<rect x="4" y="12" width="56" height="18" rx="10" fill="#fff" opacity=".2"/>' +
      `<text x="32" y="${32 + size * 0.36}" text-anchor="middle" font-family="system-ui,sans-serif" font-weight="900" font-size="${size}" fill="#fff">${label}</text>`
    );
  }

  const SKIN = ['#f6d2b5', '#e0ac69', '#c68642', '#8d5524', '#f1c27d', '#ffdbac'];
  const HAIR = ['#2d2013', '#b55239', '#f4d03f', '#1c1c1c', '#8e44ad', '#e5e7eb'];
  const BACK = [['#60a5fa', '#1e40af'], ['#f472b6', '#9d174d'], ['#34d399', '#065f46'], ['#fbbf24', '#b45309'], ['#a78bfa', '#5b21b6'], ['#f87171', '#991b1b'], ['#22d3ee', '#155e75'], ['#a3e635', '#3f6212']];

  function avatar(n, u) {
    const i = Math.abs(n) | 0;
    const [a, b] = BACK[i % BACK.length];
    const skin = SKIN[(i * 5 + 1) % SKIN.length];
    const hair = HAIR[(i * 7 + 2) % HAIR.length];
    let hat = '';
    switch (i % 6) {
      case 0: // engineer's hard hat
        hat = '<path d="M16 27 Q16 12 32 12 Q48 12 48 27Z" fill="#facc15"/><rect x="12" y="25" width="40" height="4" rx="2" fill="#eab308"/><rect x="30" y="11" width="4" height="16" rx="2" fill="#fde047"/>';
        break;
      case 1: // swept hair
        hat = `<path d="M17 30 Q15 12 33 12 Q49 13 47 30 Q44 20 32 21 Q22 20 17 30Z" fill="${hair}"/>`;
        break;
      case 2: // lab goggles on the forehead
        hat = `<path d="M18 28 Q18 14 32 14 Q46 14 46 28Z" fill="${hair}"/><rect x="18" y="22" width="28" height="3" fill="#334155"/><circle cx="26" cy="23.5" r="4.5" fill="#7dd3fc" stroke="#334155" stroke-width="1.5"/><circle cx="38" cy="23.5" r="4.5" fill="#7dd3fc" stroke="#334155" stroke-width="1.5"/>`;
        break;
      case 3: // headset
        hat = `<path d="M19 29 Q18 15 32 15 Q46 15 45 29 Q40 22 32 22 Q24 22 19 29Z" fill="${hair}"/><path d="M17 33 Q17 12 32 12 Q47 12 47 33" fill="none" stroke="#1f2937" stroke-width="3"/><rect x="13" y="29" width="6" height="10" rx="3" fill="#ef4444"/><rect x="45" y="29" width="6" height="10" rx="3" fill="#ef4444"/>`;
        break;
      case 4: // crown
        hat = `<path d="M18 29 Q18 17 32 17 Q46 17 46 29Z" fill="${hair}"/><path d="M20 19 L22 8 L27 14 L32 6 L37 14 L42 8 L44 19Z" fill="#fbbf24" stroke="#b45309" stroke-width="1"/>`;
        break;
      default: // cap
        hat = '<path d="M17 27 Q17 13 32 13 Q47 13 47 27Z" fill="#2563eb"/><path d="M40 25 Q52 24 54 28 L40 29Z" fill="#1d4ed8"/><circle cx="32" cy="13" r="2" fill="#1e3a8a"/>';
    }
    return (
      `<defs>${lin('av' + u, a, b)}</defs><circle cx="32" cy="32" r="31" fill="url(#av${u})"/>` +
      '<path d="M12 60 Q14 44 32 44 Q50 44 52 60 Q43 64 32 64 Q21 64 12 60Z" fill="#f8fafc" opacity=".95"/>' +
      '<path d="M28 44 L32 52 L36 44Z" fill="#cbd5e1"/>' +
      `<rect x="28" y="38" width="8" height="8" rx="3" fill="${skin}"/>` +
      `<ellipse cx="32" cy="30" rx="13" ry="14" fill="${skin}"/>` +
      '<g fill="#1f2937"><circle cx="27" cy="31" r="1.8"/><circle cx="37" cy="31" r="1.8"/></g>' +
      '<path d="M27 37 Q32 41 37 37" stroke="#7c2d12" stroke-width="1.8" fill="none" stroke-linecap="round"/>' +
      '<g fill="#fb7185" opacity=".35"><circle cx="23.5" cy="35" r="2.3"/><circle cx="40.5" cy="35" r="2.3"/></g>' +
      hat
    );
  }

  // A coin seen slightly from below: its edge, its face, a rim and the mark struck on it.
  function coin(u, face, edge, rim, mark) {
    return (
      `<defs>${lin('cf' + u, face[0], face[1])}${lin('ce' + u, edge[0], edge[1])}</defs>` +
      `<circle cx="32" cy="33" r="28" fill="url(#ce${u})"/><circle cx="32" cy="31" r="28" fill="url(#cf${u})"/>` +
      `<circle cx="32" cy="31" r="22" fill="none" stroke="${rim}" stroke-width="2" opacity=".7"/>` +
      mark
    );
  }

  const icons = {
    teslacoin(u) {
      return coin(u, ['#c4b5fd', '#6d28d9'], ['#7c3aed', '#3b0764'], '#ede9fe',
        '<path d="M35 12 L21 35 H31 L28 50 L43 26 H33Z" fill="#fef08a" stroke="#a16207" stroke-width="1.4" stroke-linejoin="round"/>');
    },
    dollar(u) {
      return coin(u, ['#86efac', '#15803d'], ['#16a34a', '#14532d'], '#dcfce7',
        '<text x="32" y="42" text-anchor="middle" font-family="system-ui,sans-serif" font-weight="900" font-size="31" fill="#f0fdf4" stroke="#14532d" stroke-width="1" paint-order="stroke">$</text>');
    },
    chest(u) {
      return (
        `<defs>${lin('wd' + u, '#c2753a', '#7c3f16')}${lin('gd' + u, '#fde68a', '#d97706')}${rad('cg' + u, [['0', '#fff7c2', '.95'], ['1', '#fde047', 0]])}</defs>` +
        `<circle class="glow" cx="32" cy="26" r="26" fill="url(#cg${u})"/>` +
        `<path d="M8 30 H56 V54 Q56 58 52 58 H12 Q8 58 8 54Z" fill="url(#wd${u})"/>` +
        `<path d="M8 30 Q8 12 32 12 Q56 12 56 30Z" fill="url(#wd${u})"/>` +
        '<path d="M8 30 Q8 12 32 12 Q56 12 56 30" fill="none" stroke="#5b2a0c" stroke-width="1.5"/>' +
        `<g fill="url(#gd${u})"><rect x="6" y="28" width="52" height="5" rx="2"/><rect x="14" y="13" width="5" height="45" rx="1.5"/><rect x="45" y="13" width="5" height="45" rx="1.5"/></g>` +
        `<rect x="26" y="27" width="12" height="14" rx="3" fill="url(#gd${u})" stroke="#92400e" stroke-width="1"/>` +
        '<circle cx="32" cy="33" r="2" fill="#78350f"/><rect x="31" y="33" width="2" height="4" fill="#78350f"/>'
      );
    },
    recoin(u) {
      return (
        `<defs>${lin('rc' + u, '#67e8f9', '#0e7490')}</defs><circle cx="32" cy="32" r="28" fill="url(#rc${u})"/>` +
        '<path d="M20 34 A13 13 0 1 1 32 45" fill="none" stroke="#ecfeff" stroke-width="5" stroke-linecap="round"/><path d="M13 31 L20 40 L27 31Z" fill="#ecfeff"/>'
      );
    },
    boost(u) {
      return (
        `<defs>${lin('bo' + u, '#fb923c', '#dc2626')}</defs>` +
        '<path d="M26 44 Q22 54 16 58 Q26 58 32 50Z" fill="#fbbf24"/>' +
        `<path d="M32 6 Q46 16 44 40 L36 48 H28 L20 40 Q18 16 32 6Z" fill="url(#bo${u})"/>` +
        '<circle cx="32" cy="24" r="5.5" fill="#e0f2fe" stroke="#7f1d1d" stroke-width="2"/>' +
        '<path d="M20 36 L12 46 L20 46Z M44 36 L52 46 L44 46Z" fill="#b91c1c"/>' +
        '<path class="glow" d="M28 48 Q32 62 36 48Z" fill="#fde047"/>'
      );
    },
    menu() {
      return '<g fill="#fff"><rect x="12" y="16" width="40" height="6" rx="3"/><rect x="12" y="29" width="40" height="6" rx="3"/><rect x="12" y="42" width="40" height="6" rx="3"/></g>';
    },
    market(u) {
      return (
        `<defs>${lin('mk' + u, '#fca5a5', '#dc2626')}</defs>` +
        '<rect x="12" y="26" width="40" height="28" rx="4" fill="#fff"/>' +
        `<path d="M8 26 L14 12 H50 L56 26 Q52 32 47 26 Q42 32 37 26 Q32 32 27 26 Q22 32 17 26 Q12 32 8 26Z" fill="url(#mk${u})"/>` +
        '<rect x="26" y="38" width="12" height="16" rx="2" fill="#93c5fd"/>'
      );
    },
    gear() {
      return (
        '<g fill="#fff"><circle cx="32" cy="32" r="14"/>' +
        [0, 45, 90, 135, 180, 225, 270, 315].map((a) => `<rect x="28" y="8" width="8" height="12" rx="2" transform="rotate(${a} 32 32)"/>`).join('') +
        '</g><circle cx="32" cy="32" r="6" fill="#64748b"/>'
      );
    },
    trophy(u) {
      return (
        `<defs>${lin('tp' + u, '#fde68a', '#d97706')}</defs>` +
        '<path d="M18 14 H8 Q8 30 22 30 M46 14 H56 Q56 30 42 30" fill="none" stroke="#f59e0b" stroke-width="4"/>' +
        `<path d="M18 10 H46 V24 Q46 38 32 38 Q18 38 18 24Z" fill="url(#tp${u})"/>` +
        '<rect x="29" y="38" width="6" height="8" fill="#d97706"/><rect x="20" y="46" width="24" height="8" rx="2" fill="#92400e"/>'
      );
    },
    medal(u) {
      return (
        `<defs>${lin('md' + u, '#fde68a', '#ea580c')}</defs>` +
        '<path d="M20 4 L28 26 L36 26 L28 4Z" fill="#3b82f6"/><path d="M44 4 L36 26 L28 26 L36 4Z" fill="#ef4444"/>' +
        `<circle cx="32" cy="40" r="16" fill="url(#md${u})" stroke="#fff7ed" stroke-width="2"/>` +
        '<path d="M32 31 L35 37 L41 38 L36.5 42 L38 48 L32 45 L26 48 L27.5 42 L23 38 L29 37Z" fill="#fff7ed"/>'
      );
    },
    lock() {
      return '<path d="M22 28 V20 Q22 10 32 10 Q42 10 42 20 V28" fill="none" stroke="#e2e8f0" stroke-width="5"/><rect x="16" y="28" width="32" height="26" rx="5" fill="#f8fafc"/><circle cx="32" cy="39" r="3.5" fill="#64748b"/><rect x="30.5" y="40" width="3" height="7" fill="#64748b"/>';
    },
    close() {
      return '<path d="M18 18 L46 46 M46 18 L18 46" stroke="#fff" stroke-width="7" stroke-linecap="round"/>';
    },
    back() {
      return '<path d="M38 14 L20 32 L38 50" fill="none" stroke="#fff" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>';
    },
    balloon(u) {
      return (
        `<defs>${rad('bl' + u, [['0', '#fecdd3'], ['.5', '#fb7185'], ['1', '#be123c']])}</defs>` +
        '<path d="M32 46 Q28 54 34 58 Q38 61 33 63" fill="none" stroke="#f8fafc" stroke-width="1.5"/>' +
        `<ellipse cx="32" cy="24" rx="18" ry="21" fill="url(#bl${u})"/>` +
        '<path d="M29 44 H35 L32 48Z" fill="#be123c"/><ellipse cx="25" cy="15" rx="4" ry="7" fill="#fff" opacity=".45" transform="rotate(20 25 15)"/>' +
        '<text x="32" y="31" text-anchor="middle" font-family="system-ui,sans-serif" font-weight="900" font-size="18" fill="#fff">?</text>'
      );
    },
    gift(u) {
      return (
        `<defs>${lin('gf' + u, '#f472b6', '#be185d')}</defs>` +
        `<rect x="10" y="26" width="44" height="30" rx="4" fill="url(#gf${u})"/><rect x="7" y="18" width="50" height="11" rx="3" fill="#f9a8d4"/>` +
        '<rect x="29" y="18" width="6" height="38" fill="#fde047"/><path d="M32 18 Q18 4 20 14 Q22 20 32 18 Q42 20 44 14 Q46 4 32 18Z" fill="#fde047"/>'
      );
    },
    level(u) {
      return `<defs>${lin('lv' + u, '#fde047', '#f59e0b')}</defs><path d="M32 4 L58 18 V46 L32 60 L6 46 V18Z" fill="url(#lv${u})"/><path d="M32 16 L44 30 H36 V46 H28 V30 H20Z" fill="#fff"/>`;
    },
  };

  const ICON_KEYS = [
    ['teslacoin', /tesla.?coin|\btc\b|premium|^tc$|\/tc\b|coin\/tesla/],
    ['dollar', /dollar|money|cash|\busd\b/],
    ['chest', /chest|box|crate/],
    ['recoin', /recoin|reborn|\brc\b|prestige/],
    ['boost', /boost|rocket/],
    ['menu', /menu|burger/],
    ['market', /market|shop|store/],
    ['gear', /setting|gear|option/],
    ['trophy', /leader|trophy|rank/],
    ['medal', /achiev|medal|archiev/],
    ['lock', /lock|closed/],
    ['close', /close|cross|exit/],
    ['back', /back|arrow/],
    ['balloon', /balloon|ballon|suprise|surprise/],
    ['gift', /gift|reward|present/],
    ['level', /level|lvl/],
  ];

  function digits(s) {
    const m = /(\d+)(?!.*\d)/.exec(s);
    return m ? Number(m[1]) : 0;
  }

  // Which drawing a sprite id asks for: [kind, argument], or null when none fits.
  function classify(sprite) {
    const s = String(sprite || '').toLowerCase().trim();
    if (!s) return null;
    // Bars and highlights are drawn by the style sheet.
    if (/^bar\//.test(s) || /highlight/.test(s)) return ['plain', ''];
    if (/star/.test(s)) return ['star', digits(s)];
    const q = /(?:^|[\/_\-\s])x?(1|10|100)(?:x)?$/.exec(s);
    if (/(^|[\/_\-\s])(x|mult|quantity|qty|buy)/.test(s) || /^x/.test(s)) {
      if (/max|next|all|xn\b/.test(s)) return ['quantity', 'max'];
      if (q) return ['quantity', 'x' + q[1]];
    }
    if (/avatar|profile|skin|face|portrait/.test(s)) return ['avatar', digits(s)];
    const coinish = /coin|\btc\b/.test(s) && !/^gen/.test(s);
    if (!coinish)
      for (const [key, re] of GENERATOR_KEYS) if (re.test(s)) return ['generator', key];
    for (const [key, re] of ICON_KEYS) if (re.test(s)) return ['icon', key];
    return null;
  }

  const warned = new Set();

  // The SVG text of a sprite; an unknown id draws a neutral tile with its first letter.
  function svg(sprite) {
    const u = 'a' + ++serial;
    const c = classify(sprite);
    if (!c) {
      if (sprite && !warned.has(sprite) && typeof console !== 'undefined') {
        warned.add(sprite);
        console.warn('kilowatt: no picture for sprite "' + sprite + '"');
      }
      const letter = esc(String(sprite || '?').replace(/^.*\//, '').charAt(0).toUpperCase() || '?');
      return wrap(
        tile(u, '#94a3b8', '#475569') +
          `<text x="32" y="42" text-anchor="middle" font-family="system-ui,sans-serif" font-weight="800" font-size="28" fill="#fff">${letter}</text>`,
        sprite || 'picture',
      );
    }
    const [kind, arg] = c;
    if (kind === 'plain') return '';
    if (kind === 'star') return wrap(star(arg, u), 'star ' + arg);
    if (kind === 'quantity') return wrap(quantity(arg, u), QUANTITY[arg][0]);
    if (kind === 'avatar') return wrap(avatar(arg, u), 'avatar ' + arg);
    if (kind === 'generator') return wrap(generators[arg](u), arg);
    return wrap(icons[arg](u), arg);
  }

  const api = { svg, classify, generatorKinds: Object.keys(generators), iconKinds: Object.keys(icons) };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else (root.KW = root.KW || {}).art = api;
})(typeof globalThis !== 'undefined' ? globalThis : this);

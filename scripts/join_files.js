#!/usr/bin/env node
// Joins the page's scripts (or its style sheets) into one file, in the order given, as the
// browser would have run them one after another.
//
//   node scripts/join_files.js OUT IN...
// Scripts are joined with a ';' line between them, so that no file's last statement runs
// into the next one's first.
'use strict';

const fs = require('node:fs');

const [out, ...inputs] = process.argv.slice(2);
if (!out || inputs.length === 0) {
  console.error('usage: join_files.js OUT IN...');
  process.exit(2);
}
const gap = out.endsWith('.js') ? '\n;\n' : '\n';
const parts = inputs.map((f) => fs.readFileSync(f, 'utf8').replace(/\s+$/, ''));
fs.writeFileSync(out, parts.join(gap) + '\n');

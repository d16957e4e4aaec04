#!/usr/bin/env node
// node scripts/precompress.js FILE...
// Writes FILE.br and FILE.gz beside each file, at the strongest settings: the build pays for
// the compression once, and the server only picks the copy a browser accepts. Each copy is
// written to a temporary name and renamed, so a server never sends half of one.
'use strict';

const fs = require('node:fs');
const zlib = require('node:zlib');

const TEXT = /\.(html|js|mjs|css|json|webmanifest|svg|txt)$/;

function put(file, data) {
  const tmp = `${file}.${process.pid}.tmp`;
  fs.writeFileSync(tmp, data);
  fs.renameSync(tmp, file);
}

for (const file of process.argv.slice(2)) {
  const data = fs.readFileSync(file);
  const { constants: c } = zlib;
  put(
    file + '.br',
    zlib.brotliCompressSync(data, {
      params: {
        [c.BROTLI_PARAM_QUALITY]: c.BROTLI_MAX_QUALITY,
        [c.BROTLI_PARAM_LGWIN]: c.BROTLI_MAX_WINDOW_BITS,
        [c.BROTLI_PARAM_MODE]: TEXT.test(file) ? c.BROTLI_MODE_TEXT : c.BROTLI_MODE_GENERIC,
        [c.BROTLI_PARAM_SIZE_HINT]: data.length,
      },
    }),
  );
  put(file + '.gz', zlib.gzipSync(data, { level: zlib.constants.Z_BEST_COMPRESSION, memLevel: 9 }));
}

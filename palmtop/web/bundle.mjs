// Joins the page's modules into the one script the page loads, each module
// after those it imports, so that the page fetches one file rather than
// finding its modules import by import (a browser fetches only a few files
// of a host at once). The imports go and the exports stay as the plain
// declarations; the modules share one scope, so a name declared in two of
// them fails the script as it loads.
// Usage: node bundle.mjs MODULE OUTPUT
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const kImport = /^import \{[^}]*\} from '\.\/([a-z_]+\.js)';$/;

const [entry, output] = process.argv.slice(2);
const joined = [];
const done = new Set();

function add(path) {
  if (done.has(path)) return;
  done.add(path);
  const body = [];
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    const imported = kImport.exec(line);
    if (imported) add(join(dirname(path), imported[1]));
    else if (/^(import\b|export (default\b|\{|\*))/.test(line)) throw new Error(`${path}: the bundle cannot take ${line}`);
    else body.push(line.replace(/^export /, ''));
  }
  joined.push(body.join('\n'));
}

add(entry);
writeFileSync(output, joined.join('\n'));

// The page's figures, each beside what it is measured against in the same
// run: what the page weighs (gzip), against 256 KB; a key to its drawn
// screen in headless Chromium, against the native program's time for the
// same key; page load to the program's first frame (drive C: kept in the
// browser), against page load to the first frame of the least page of the
// same toolchain (minimal-page/ beside PAGE_DIR, bench/web_minimal.cpp).
// Usage: node bench/web_bench.mjs PAGE_DIR GLYPHARY_BINARY
// (puppeteer-core from tests/web/node_modules; CHROMIUM, default /usr/bin/chromium).
import { execFileSync } from 'node:child_process';
import { mkdtemp, mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import puppeteer from '../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

import { serve } from '../palmtop/web/serve.mjs';
import { writeZip } from '../palmtop/web/page/zip.js';

const [pageDir, glyphary] = process.argv.slice(2);
const kIcons = 100;
const kKeys = 200;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];

// What the page loads, gzipped one file at a time as a static host sends it.
let gzipped = 0;
for (const name of await readdir(pageDir)) gzipped += gzipSync(await readFile(join(pageDir, name)), { level: 9 }).length;

const scratch = await mkdtemp(join(tmpdir(), 'glyphary-web-bench-'));
const icons = Array.from({ length: kIcons }, (_, i) => ({
  path: [`I${String(i).padStart(3, '0')}.ICN`],
  directory: false,
  data: new Uint8Array([1, 0, 1, 0, 44, 0, 32, 0, ...new Array(192).fill(i & 0xff)]),
}));
const zipPath = join(scratch, 'icons.zip');
await writeFile(zipPath, writeZip(icons));
await mkdir(join(scratch, 'native'));
for (const icon of icons) await writeFile(join(scratch, 'native', icon.path[0]), icon.data);

// The native program's time per Down key: a run of 2N keys less a run of N.
function nativeRun(keys) {
  const script = join(scratch, `keys-${keys}`);
  execFileSync('bash', ['-c', `printf 'Tab Tab\\n' > ${script}; for i in $(seq ${keys / 2}); do printf 'Down Up\\n'; done >> ${script}`]);
  const start = process.hrtime.bigint();
  try {
    execFileSync(glyphary, ['--no-config', '--keys', script, join(scratch, 'native')], { stdio: 'ignore' });
  } catch {
    // exit status 3: the keys ran out, as meant
  }
  return Number(process.hrtime.bigint() - start) / 1e6;
}
const nativeTimes = [];
for (let run = 0; run < 5; run++) nativeTimes.push((nativeRun(kKeys * 2) - nativeRun(kKeys)) / kKeys);
const nativeKey = Math.max(median(nativeTimes), 0.001);

const server = await serve(pageDir);
const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', headless: true,
  args: asRoot ? ['--no-sandbox'] : [] });

// Page load to its first frame: from the navigation's start (performance's
// time origin) to the moment the page says it runs, noted as it happens.
const minimalServer = await serve(join(pageDir, '..', 'minimal-page'));
async function loadToFirstFrame(page, url) {
  await page.bringToFront(); // a page in the background is throttled
  await page.goto(url);
  return page.evaluate(() => window.firstFrameAt ?? new Promise((resolve) => {
    new MutationObserver(() => window.firstFrameAt && resolve(window.firstFrameAt)).observe(document.body, { attributes: true });
  }));
}
async function pageOf(context) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    new MutationObserver(() => {
      if (document.body?.dataset.state === 'running') window.firstFrameAt ??= performance.now();
    }).observe(document, { attributes: true, subtree: true, childList: true });
  });
  return page;
}
const context = await browser.createBrowserContext();
const page = await pageOf(context);
await page.goto(server.url);
await (await page.$('#load-zip')).uploadFile(zipPath); // kept: each load of the page powers on with it
await page.waitForFunction(() => document.body.dataset.state === 'running' && document.body.dataset.kept === 'yes', { polling: 5 });
const minimalPage = await pageOf(context);
const programLoads = [];
const minimalLoads = [];
for (let round = 0; round < 10; round++) {
  // Alternately first, so that neither always meets a warmer browser.
  const order = round % 2 ? [[minimalPage, minimalServer.url, minimalLoads], [page, server.url, programLoads]]
    : [[page, server.url, programLoads], [minimalPage, minimalServer.url, minimalLoads]];
  for (const [tab, url, loads] of order) loads.push(await loadToFirstFrame(tab, url));
}
await minimalPage.close();

// A key to its drawn screen, timed inside the page: from the keydown to
// the program's next key wait, which comes after the frame is drawn.
await page.evaluate(() => document.getElementById('screen').focus());
for (const key of ['Tab', 'Tab']) await page.keyboard.press(key);
const latencies = await page.evaluate(async (count) => {
  const canvas = document.getElementById('screen');
  const times = [];
  for (let i = 0; i < count; i++) {
    const before = document.body.dataset.keyWaits;
    const drawn = new Promise((resolve) => {
      const observer = new MutationObserver(() => {
        if (document.body.dataset.keyWaits !== before) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(document.body, { attributes: true });
    });
    const start = performance.now();
    canvas.dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 ? 'ArrowUp' : 'ArrowDown', bubbles: true }));
    await drawn;
    times.push(performance.now() - start);
  }
  return times;
}, kKeys);

await browser.close();
server.close();
minimalServer.close();
await rm(scratch, { recursive: true, force: true });

const pageKey = median(latencies);
const programLoad = median(programLoads);
const minimalLoad = median(minimalLoads);
const rows = [
  ['page size, gzip', `${(gzipped / 1024).toFixed(0)} KB`, 'at most 256 KB', gzipped <= 256 * 1024],
  ['a key to its drawn screen, median', `${pageKey.toFixed(2)} ms = ${(pageKey / nativeKey).toFixed(0)}x native (${(nativeKey * 1000).toFixed(0)} us)`, 'under 16 ms', pageKey < 16],
  ['the same, p95', `${percentile(latencies, 0.95).toFixed(2)} ms`, 'under 16 ms', percentile(latencies, 0.95) < 16],
  ['page load to the program\'s first frame', `${programLoad.toFixed(0)} ms = ${(programLoad / minimalLoad).toFixed(2)}x the least page (${minimalLoad.toFixed(0)} ms)`, 'at most 1.5x', programLoad <= 1.5 * minimalLoad],
];
for (const [figure, value, goal, met] of rows) console.log(`${figure}: ${value} (goal: ${goal})${met ? '' : ' MISSED'}`);
process.exitCode = rows.every((row) => row[3]) ? 0 : 1;

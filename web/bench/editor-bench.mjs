// The level editor's figures (a benchmark, not a test): the solver and the generator in the
// page against tarvo-pack solve and generate on this machine, the time from an edit to its
// check marks on a map of 600 cells, the size of the tools' module and the page's first
// load when served here.
//   ./tarvo web-build && (cd web && npm ci) && node web/bench/editor-bench.mjs
//       [--maps 1,2,3,4,10] [--generate 7x6:2:5,9x8:3:1]
// (--maps '' leaves the solving out, --generate '' the generating; a generation is
// SIZE:BOXES:SEED with the generator's other defaults)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const site = join(repo, 'build-web');
const tarvoPack = join(repo, 'build/tarvo-pack');
const at = process.argv.indexOf('--maps');
const numbers = at > 0 ? process.argv[at + 1].split(',').filter(Boolean).map(Number) : [1, 2, 3, 4, 10];
const gat = process.argv.indexOf('--generate');
const generations = (gat > 0 ? process.argv[gat + 1] : '7x6:2:5,9x8:3:1').split(',')
  .filter(Boolean).map((g) => {
    const [size, boxes, seed] = g.split(':');
    const [width, height] = size.split('x').map(Number);
    return { size, width, height, boxes: Number(boxes), seed };
  });
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const work = mkdtempSync(join(tmpdir(), 'tarvo-editor-bench-'));

const server = await serve(site, 0);
const url = `http://localhost:${server.address().port}/#editor`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update'],
});

// First load: from the request of the page to the editor ready (its module loaded, the
// palette drawn, the check run), a fresh browser profile each time.
const loads = [];
for (let i = 0; i < 3; ++i) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.editor === 'ready');
  loads.push(Date.now() - started);
  await context.close();
}

const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
const page = await context.newPage();
await page.goto(url);
await page.waitForFunction(() => document.body.dataset.editor === 'ready');

// Edits on a map of 30 x 20 cells, from the press on the board to the marks of the new
// state drawn (its check done in the check's worker and shown), measured inside the
// page: single clicks, each waited for, and strokes of 20 cells dragged at once, whose
// last state is the one waited for.
const rows = ['#'.repeat(30)];
for (let y = 1; y < 19; ++y) {
  rows.push(`#${y === 1 ? 'P' : '-'}${y % 3 ? '-'.repeat(24) : '-o-T'.repeat(6)}---#`);
}
rows.push('#'.repeat(29) + 'x');
await page.evaluate((text) => window.tarvoEditor.open(text), `Title: Bench\n\nMap: 1 Big\n${rows.join('\n')}\n`);
const edits = await page.evaluate(async () => {
  const board = document.getElementById('board');
  const box = board.getBoundingClientRect();
  const at = (x, y) => ({
    clientX: box.left + (x + 0.5) * (box.width / 30),
    clientY: box.top + (y + 0.5) * (box.height / 20),
    pointerId: 1,
    bubbles: true,
  });
  const press = (type, x, y) => board.dispatchEvent(new PointerEvent(type, at(x, y)));
  const clicks = [];
  const checks = [];
  const strokes = [];
  await window.tarvoEditor.check();
  for (let i = 0; i < 30; ++i) {
    // A wall on floor, then floor again in its place: every click changes a cell.
    document.querySelector(`#palette button[data-ch="${i % 2 ? '-' : '#'}"]`).click();
    const x = 2 + (Math.floor(i / 2) % 20);
    const started = performance.now();
    press('pointerdown', x, 5);
    press('pointerup', x, 5);
    await window.tarvoEditor.check();
    clicks.push(performance.now() - started);
    checks.push(window.tarvoEditor.lastCheckMillis());
  }
  for (let i = 0; i < 6; ++i) {
    document.querySelector(`#palette button[data-ch="${i % 2 ? '-' : '#'}"]`).click();
    const started = performance.now();
    press('pointerdown', 2, 8);
    for (let x = 3; x < 22; ++x) press('pointermove', x, 8);
    press('pointerup', 21, 8);
    await window.tarvoEditor.check();
    strokes.push(performance.now() - started);
  }
  return { clicks, checks, strokes };
});

// Solving: the page (its worker, from the call to the answer) and tarvo-pack solve, any
// solution, one thread, three runs each.
const builtin = readFileSync(join(repo, 'packs/builtin.txt'), 'utf8');
await page.evaluate((text) => window.tarvoEditor.open(text), builtin);
const solves = [];
for (const number of numbers) {
  const inPage = [];
  const native = [];
  let turns = 0;
  for (let run = 0; run < 3; ++run) {
    const result = await page.evaluate(async (n) => {
      const started = performance.now();
      const report = await window.tarvoEditor.solve(n, { timeLimit: 120 });
      return { millis: performance.now() - started, report };
    }, number);
    inPage.push(result.millis / 1000);
    turns = result.report.turns;
    const started = process.hrtime.bigint();
    execFileSync(tarvoPack, ['solve', 'builtin', '--map', String(number), '--time-limit', '120'],
                 { stdio: ['ignore', 'ignore', 'ignore'] });
    native.push(Number(process.hrtime.bigint() - started) / 1e9);
  }
  solves.push({ number, turns, page: median(inPage), native: median(native) });
}

// Generating: the page (its worker, from the call to the answer, the map added) and
// tarvo-pack generate (the process), the same options, three runs each; both make the same
// pack, which is checked here too.
const made = [];
for (const g of generations) {
  const inPage = [];
  const native = [];
  let turns = 0;
  for (let run = 0; run < 3; ++run) {
    const result = await page.evaluate(async ({ width, height, boxes, seed }) => {
      const started = performance.now();
      const report = await window.tarvoEditor.generate(
        { width, height, boxes, seed, players: 1, minTurns: 0, candidates: 3, memoryMB: 24,
          timeLimit: 600 });
      return { millis: performance.now() - started, report,
               text: window.tarvoEditor.lastGenerated() };
    }, g);
    if (result.report.status !== 'made') throw new Error(JSON.stringify(result.report));
    inPage.push(result.millis / 1000);
    turns = result.report.turns;
    const file = join(work, 'generated.txt');
    const started = process.hrtime.bigint();
    execFileSync(tarvoPack, ['generate', '--size', g.size, '--boxes', String(g.boxes), '--seed',
                             g.seed, '-o', file], { stdio: ['ignore', 'ignore', 'ignore'] });
    native.push(Number(process.hrtime.bigint() - started) / 1e9);
    if (readFileSync(file, 'utf8') !== result.text) throw new Error(`${g.size}: another pack`);
  }
  made.push({ ...g, turns, page: median(inPage), native: median(native) });
}

await browser.close();
server.close();
rmSync(work, { recursive: true, force: true });

const size = (name) => statSync(join(site, name)).size;
console.log('| map | turns | page s | native s | page / native |');
console.log('|---|---:|---:|---:|---:|');
for (const s of solves) {
  console.log(`| ${s.number} | ${s.turns} | ${s.page.toFixed(2)} | ${s.native.toFixed(2)} | ` +
              `${(s.page / s.native).toFixed(2)} |`);
}
console.log();
if (made.length) {
  console.log('| generate | boxes | seed | turns | page s | native s | page / native |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const g of made) {
    console.log(`| ${g.size} | ${g.boxes} | ${g.seed} | ${g.turns} | ${g.page.toFixed(2)} | ` +
                `${g.native.toFixed(2)} | ${(g.page / g.native).toFixed(2)} |`);
  }
  console.log();
}
// Clicks alternate: a wall that cuts row 5 (even), then floor again (odd), whose check costs
// more (the map's analysis finds more room); each kind has its own median.
const kind = (list, odd) => list.filter((_, i) => i % 2 === (odd ? 1 : 0));
for (const [name, odd] of [['a wall painted', false], ['the floor put back', true]]) {
  console.log(`edit to marks on 30 x 20 cells, ${name}: median ` +
              `${median(kind(edits.clicks, odd)).toFixed(1)} ms, longest ` +
              `${Math.max(...kind(edits.clicks, odd)).toFixed(1)} ms (the check alone in its ` +
              `worker: median ${median(kind(edits.checks, odd)).toFixed(1)} ms)`);
}
console.log(`a stroke of 20 cells, from its press to the marks of its end: median ` +
            `${median(edits.strokes).toFixed(1)} ms`);
console.log(`tools' module: tarvo-tools.wasm ${size('tarvo-tools.wasm')} bytes, tarvo-tools.js ` +
            `${size('tarvo-tools.js')} bytes; the game's: tarvo.wasm ${size('tarvo.wasm')}, ` +
            `tarvo.js ${size('tarvo.js')}`);
console.log(`first load to the editor ready: median ${median(loads)} ms of ${loads.join(', ')}`);

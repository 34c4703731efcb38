// The level editor of the web page (index.html#editor) in Debian's Chromium: drawn with
// the mouse, checked, solved in its worker, played back, saved and opened, maps generated,
// as a designer does, and the same through window.tarvoEditor. What it saves and generates
// is compared with what tarvo-pack makes of the same text and options.
//   ./tarvo web-test   (builds build/ and build-web/ first)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const tarvoPack = join(repo, 'build/tarvo-pack');
const work = mkdtempSync(join(tmpdir(), 'tarvo-editor-test-'));

let server;
let browser;
let context;
let page;
let url;
const problems = []; // errors the page met

before(async () => {
  server = await serve(join(repo, 'build-web'), 0);
  url = `http://localhost:${server.address().port}/#editor`;
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-quic', '--no-first-run'],
  });
  context = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  page = await context.newPage();
  page.on('pageerror', (error) => problems.push(error.message));
  await openEditor();
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

async function openEditor() {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.editor === 'ready');
}

// Clicks cell (x, y) of the board being edited.
async function clickCell(x, y) {
  const box = await page.locator('#board').boundingBox();
  const side = box.width / (await page.evaluate(() => document.getElementById('board').width / 24));
  await page.mouse.click(box.x + (x + 0.5) * side, box.y + (y + 0.5) * side);
}

async function choose(ch) {
  await page.click(`#palette button[data-ch="${ch}"]`);
}

const editorText = () => page.evaluate(() => window.tarvoEditor.text());

// The colour of the board's canvas where the mark of cell (x, y) is drawn, as "R,G,B".
const markAt = (x, y) => page.evaluate(([cx, cy]) => Array.from(document.getElementById('board')
  .getContext('2d').getImageData(cx * 24 + 1, cy * 24 + 1, 1, 1).data.slice(0, 3)).join(), [x, y]);
const warningMark = '255,208,0';

// The grid rows of the first map of a text pack.
function gridOf(text) {
  return text.split('\n').filter((line) => /^[#\-.PpoTx*ED]+$/.test(line));
}

// A download started by clicking selector, saved under name in the work folder.
async function download(selector, name) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const path = join(work, name);
  await file.saveAs(path);
  return { path, suggested: file.suggestedFilename() };
}

const stuck = ['Title: Stuck', 'Author: Test', '', 'Map: 1 Corner', '#######', '#o---T#',
               '#--P--#', '#----x#', '#######', ''].join('\n');

describe('the level editor', () => {
  test('draws a map by clicks from the palette, checks it clean, solves it and plays the ' +
       'solution back to the winning turn', async () => {
    await page.click('#new-pack');
    // A new map: a wall round a floor of 7 x 5.
    const drawn = [['P', 1, 1], ['o', 3, 1], ['T', 5, 1], ['x', 7, 5]];
    for (const [ch, x, y] of drawn) {
      await choose(ch);
      await clickCell(x, y);
    }
    assert.deepEqual(gridOf(await editorText()), [
      '#########', '#P-o-T--#', '#-------#', '#-------#', '#-------#', '#------x#', '#########',
    ]);
    const diagnostics = await page.evaluate(() => window.tarvoEditor.check());
    assert.deepEqual(diagnostics.filter((d) => d.severity === 'error'), []);
    assert.match(await page.locator('#check-summary').innerText(), /^0 errors/);

    await page.click('#solve');
    await page.waitForFunction(() => /solved in \d+ turns/.test(
      document.getElementById('solve-verdict').textContent), null, { timeout: 30000 });
    // Played back at the fastest speed, it reaches the turn that solves the map.
    await page.selectOption('#pb-speed', '50');
    await page.click('#pb-play');
    await page.waitForFunction(() => document.getElementById('pb-turn').dataset.outcome === '1');
    const turn = await page.locator('#pb-turn').innerText();
    const turns = Number(/solved in (\d+) turns/.exec(await page.locator('#solve-verdict').innerText())[1]);
    assert.match(turn, new RegExp(`^Turn ${turns} of ${turns}: solved`));
    // A step back is no longer solved; the board shows the turn before.
    await page.click('#pb-back');
    assert.match(await page.locator('#pb-turn').innerText(), new RegExp(`^Turn ${turns - 1} of`));

    // Kept as the map's solution, which tarvo-pack verify replays.
    await page.click('#pb-keep');
    const text = await editorText();
    assert.match(text, /\nSolution: [RLUD.]+\n/);
    const file = join(work, 'drawn.txt');
    writeFileSync(file, text);
    assert.match(execFileSync(tarvoPack, ['verify', file]).toString(), /solved in \d+ turns/);
  });

  test('saves .txt and .map, the .map byte for byte what tarvo-pack compile makes of the .txt',
       async () => {
    await page.fill('#file-name', 'drawn');
    await page.press('#file-name', 'Enter');
    const saved = await download('#save-txt', 'saved.txt');
    assert.equal(saved.suggested, 'drawn.txt');
    const packed = await download('#save-map', 'saved.map');
    assert.equal(packed.suggested, 'drawn.map');
    const compiled = join(work, 'compiled.map');
    execFileSync(tarvoPack, ['compile', saved.path, '-o', compiled]);
    assert.deepEqual(readFileSync(packed.path), readFileSync(compiled));
    const bytes = await page.evaluate(async () => Array.from(await window.tarvoEditor.packBytes()));
    assert.deepEqual(Buffer.from(bytes), readFileSync(compiled));

    // A .map opened back gives the same pack.
    const before = await editorText();
    await page.click('#new-pack');
    await page.setInputFiles('#editor-file', packed.path);
    await page.waitForFunction(() => /Opened saved\.map/.test(
      document.getElementById('editor-status').textContent));
    assert.deepEqual(gridOf(await editorText()), gridOf(before));
  });

  test('undoes and redoes every edit by the buttons and by Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z',
       async () => {
    const before = await editorText();
    await choose('D');
    await clickCell(2, 3);
    const drawn = await editorText();
    assert.notEqual(drawn, before);
    await page.keyboard.press('Control+z');
    assert.equal(await editorText(), before);
    await page.keyboard.press('Control+y');
    assert.equal(await editorText(), drawn);
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+Shift+Z');
    assert.equal(await editorText(), drawn);
    // A resize and a new map are edits too.
    await page.click('#board-frame button[data-edge="right"][data-by="1"]');
    assert.match(await page.locator('#map-size').innerText(), /^10 x 7/);
    await page.click('#map-add');
    assert.equal(await page.locator('#map-list option').count(), 2);
    await page.click('#undo');
    await page.click('#undo');
    assert.equal(await editorText(), drawn);
    await page.click('#redo');
    assert.match(await page.locator('#map-size').innerText(), /^10 x 7/);
  });

  test('refuses an edit past the game\'s limits and says why', async () => {
    await page.evaluate(() => window.tarvoEditor.open(
      'Title: T\n\nMap: 1 Four\n#######\n#PPPP-#\n#-----#\n#######\n'));
    await choose('P');
    const before = await editorText();
    await clickCell(5, 1);
    assert.equal(await editorText(), before);
    assert.match(await page.locator('#edit-message').innerText(), /fifth player start/);
    // 600 cells at the most: 7 x 4 grows to 150 columns, then no further.
    for (let i = 0; i < 143; ++i) {
      await page.evaluate(() => document.querySelector(
        '#board-frame button[data-edge="right"][data-by="1"]').click());
    }
    assert.match(await page.locator('#map-size').innerText(), /^150 x 4/);
    await page.click('#board-frame button[data-edge="right"][data-by="1"]');
    assert.match(await page.locator('#map-size').innerText(), /^150 x 4/);
    assert.match(await page.locator('#edit-message').innerText(), /604 cells; the game loads at most 600/);
  });

  test('checks as tarvo-pack check does, the playing screen included', async () => {
    // A name one letter too wide for the header, one the header's line cuts, a board
    // wider than the screen, and a diamond out of reach.
    const fixture = ['Title: Screen', 'Author: Test', '', `Map: 1 ${'W'.repeat(44)}`, '#P-E#', '',
                     `Map: 2 ${'i'.repeat(120)}`, '#P-E#', '', 'Map: 3 Wide', `P${'-'.repeat(29)}E`, '',
                     'Map: 4 Diamond', '#######', '#P-E#D#', '#######', ''].join('\n');
    await page.evaluate((text) => window.tarvoEditor.open(text), fixture);
    const inPage = await page.evaluate(() => window.tarvoEditor.check());
    const file = join(work, 'screen.txt');
    writeFileSync(file, await editorText());
    const native = execFileSync(tarvoPack, ['check', file]).toString().split('\n')
      .map((line) => /^[^:]*screen\.txt:(?:(\d+):(\d+):)? (error|warning): (.*)$/.exec(line))
      .filter(Boolean)
      .map(([, line, col, severity, message]) => ({
        severity, line: Number(line || 0), col: Number(col || 0), message,
      }));
    assert.deepEqual(inPage, native);
    for (const wanted of [/^map 1: the header runs \d+ pixels past the screen's edge/,
                          /^map 2: the header cuts the map's name/,
                          /^map 3 cell \(0, 0\): 2 of the 31 cells lie off the screen/,
                          /^map 4 cell \(5, 1\): no player can reach this diamond/]) {
      assert.ok(inPage.some((d) => wanted.test(d.message)), `${wanted} in ${JSON.stringify(inPage)}`);
    }
    // The first cell off the screen is marked, and the next one not.
    await page.selectOption('#map-list', '2');
    await page.evaluate(() => window.tarvoEditor.check());
    assert.equal(await markAt(0, 0), warningMark);
    assert.notEqual(await markAt(1, 0), warningMark);
    // A mark goes as soon as the check of an edit no longer gives it.
    await page.selectOption('#map-list', '3');
    await page.evaluate(() => window.tarvoEditor.check());
    assert.equal(await markAt(5, 1), warningMark);
    await choose('-');
    await clickCell(4, 1);
    assert.deepEqual(await page.evaluate(() => window.tarvoEditor.check()), inPage.filter(
      (d) => !/^map 4/.test(d.message)));
    assert.notEqual(await markAt(5, 1), warningMark);
  });

  test('a map without a player start is an error, marked, and cannot be saved as .map',
       async () => {
    await page.evaluate(() => window.tarvoEditor.open('Title: T\n\nMap: 1 Empty\n#####\n#-o-#\n#####\n'));
    const diagnostics = await page.evaluate(() => window.tarvoEditor.check());
    assert.ok(diagnostics.some((d) => d.severity === 'error' && /no player start/.test(d.message)),
              JSON.stringify(diagnostics));
    await page.click('#save-map');
    assert.match(await page.locator('#editor-status').innerText(), /cannot be saved.*\n.*no player start/);
    await assert.rejects(page.evaluate(() => window.tarvoEditor.packBytes()), /errors/);
  });

  test('a stuck map is proven unsolvable, by the button and through tarvoEditor.solve',
       async () => {
    await page.evaluate((text) => window.tarvoEditor.open(text), stuck);
    await page.click('#solve');
    await page.waitForFunction(() => /proven unsolvable/.test(
      document.getElementById('solve-verdict').textContent), null, { timeout: 30000 });
    const report = await page.evaluate(() => window.tarvoEditor.solve(1, { timeLimit: 20 }));
    assert.deepEqual({ status: report.status, proven: report.proven },
                     { status: 'unsolvable', proven: true });
  });

  test('solves through tarvoEditor.solve as sim --moves plays it, shortest on request, and ' +
       'cancels', async () => {
    const text = readFileSync(join(repo, 'packs/builtin.txt'), 'utf8');
    await page.evaluate((t) => window.tarvoEditor.open(t), text);
    const report = await page.evaluate(() => window.tarvoEditor.solve(1, { timeLimit: 30, optimal: true }));
    assert.equal(report.status, 'solved');
    assert.equal(report.proven, true);
    assert.equal(report.turns, report.moves.length);
    const file = join(work, 'builtin.map');
    execFileSync(tarvoPack, ['export', 'builtin', '-o', file]);
    const state = JSON.parse(execFileSync(tarvoPack, ['sim', file, '--map', '1', '--moves', report.moves]));
    assert.equal(state.doexit, 1);

    // Cancel ends the search at once; the page was never blocked meanwhile.
    await page.selectOption('#map-list', '4'); // map 5, which takes long
    await page.click('#solve');
    await page.waitForFunction(() => document.getElementById('solve-progress').textContent.includes('states'));
    assert.equal(await page.evaluate(() => 1 + 1), 2);
    await page.click('#solve-cancel');
    assert.equal(await page.locator('#solve-verdict').innerText(), 'Cancelled.');
    assert.equal(await page.locator('#solve').isEnabled(), true);
  });

  test('generates a map by the button, the same as tarvo-pack generate with the same options, ' +
       'adds it at the end of the pack with its solution, and checks it clean', async () => {
    const file = join(work, 'generated.txt');
    execFileSync(tarvoPack, ['generate', '--size', '7x6', '--boxes', '2', '--seed', '5', '-o', file],
                 { stdio: ['ignore', 'ignore', 'ignore'] });
    const native = readFileSync(file, 'utf8');
    await page.click('#new-pack');
    for (const [id, value] of [['#gen-width', '7'], ['#gen-height', '6'], ['#gen-boxes', '2'],
                               ['#gen-players', '1'], ['#gen-seed', '5'], ['#gen-min-turns', ''],
                               ['#gen-candidates', '3'], ['#gen-memory', '24']]) {
      await page.fill(id, value);
    }
    await page.click('#generate');
    await page.waitForFunction(() => /generated/.test(
      document.getElementById('generate-verdict').textContent), null, { timeout: 60000 });
    // The pack the generator wrote, byte for byte the command's.
    assert.equal(await page.evaluate(() => window.tarvoEditor.lastGenerated()), native);
    // Its map is the pack's second, selected, as the command wrote it, Solution: line and all.
    const section = /^Map: 1 (.*\n)+?Solution: .*\n/m.exec(native)[0];
    assert.ok((await editorText()).includes(section.replace('Map: 1 ', 'Map: 2 ')), await editorText());
    assert.equal(await page.locator('#map-list').inputValue(), '1');
    assert.match(await page.locator('#generate-verdict').innerText(),
                 /^Map 2 "Seed 5, 1" generated: \d+ turns, proven shortest/);
    assert.equal(await page.locator('#gen-seed').inputValue(), '6');
    const diagnostics = await page.evaluate(() => window.tarvoEditor.check());
    assert.deepEqual(diagnostics.filter((d) => /^map 2/.test(d.message)), []);
    // One undo takes it away.
    await page.click('#undo');
    assert.equal(await page.locator('#map-list option').count(), 1);
  });

  test('a generation says plainly why it made no map, and cancels', async () => {
    const before = await editorText();
    await page.fill('#gen-width', '4');
    await page.click('#generate');
    await page.waitForFunction(() => /No map/.test(
      document.getElementById('generate-verdict').textContent), null, { timeout: 30000 });
    assert.equal(await page.locator('#generate-verdict').innerText(),
                 'No map: the board needs at least 5 x 5 cells.');
    assert.equal(await page.locator('#generate-verdict').getAttribute('class'), 'error');
    for (const [id, value, said] of [['#gen-width', '7.5', 'The width is a whole number.'],
                                     ['#gen-width', '', 'The width is a whole number.'],
                                     ['#gen-seed', '-3', 'The seed is a whole number (0 or more).']]) {
      await page.fill(id, value);
      await page.click('#generate');
      assert.equal(await page.locator('#generate-verdict').innerText(), said);
      await page.fill(id, '9');
    }

    // A long generation is cancelled at once; the page is never blocked meanwhile.
    for (const [id, value] of [['#gen-width', '14'], ['#gen-height', '12'], ['#gen-boxes', '6']]) {
      await page.fill(id, value);
    }
    await page.click('#generate');
    await page.waitForFunction(() => /judged/.test(
      document.getElementById('generate-progress').textContent), null, { timeout: 30000 });
    assert.equal(await page.evaluate(() => 1 + 1), 2);
    await page.click('#generate-cancel');
    assert.equal(await page.locator('#generate-verdict').innerText(), 'Cancelled.');
    assert.equal(await page.locator('#generate').isEnabled(), true);
    assert.equal(await editorText(), before);
  });

  test('a broken file shows its errors with line and column and changes nothing', async () => {
    await page.evaluate((text) => window.tarvoEditor.open(text), stuck);
    const before = await editorText();
    await page.setInputFiles('#editor-file', {
      name: 'broken.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('Title: Broken\n\nMap: 1 Bad\n#####\n#P-X#\n#####\n'),
    });
    await page.waitForFunction(() => /not opened/.test(document.getElementById('editor-status').textContent));
    assert.match(await page.locator('#editor-status').innerText(), /broken\.txt:5:4: .*X/);
    assert.equal(await editorText(), before);
    await assert.rejects(page.evaluate(() => window.tarvoEditor.open('Map: 1 x\n#P-#\n#--\n')),
                         /3:4: ragged row/);
    assert.equal(await editorText(), before);
  });

  test('play-tests the map being edited in the game, and comes back to the editor when the ' +
       'player leaves', async () => {
    const lines = [];
    const listen = (message) => lines.push(message.text());
    page.on('console', listen);
    await page.evaluate(() => window.tarvoEditor.open(
      'Title: Test\n\nMap: 1 One\n#####\n#P-E#\n#####\n\nMap: 2 Two\n######\n#P-oT#\n#---x#\n######\n'));
    await page.fill('#file-name', 'played');
    await page.press('#file-name', 'Enter');
    await page.waitForFunction(() => document.body.dataset.game === 'running');
    await page.selectOption('#map-list', '1');
    await page.evaluate(() => document.activeElement?.blur()); // out of the fields
    await page.keyboard.press('t');
    await page.waitForFunction(() => document.body.dataset.playtest === 'running');
    assert.equal(await page.evaluate(() => location.hash), '#play');
    assert.ok(lines.includes('Gamefile: /lib/quorin/plugins/played.map'), lines.join('\n'));
    // Map 2 at once: two pushes and a walk to the exit solve it, the last map of the pack.
    await page.waitForTimeout(300);
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowRight']) {
      await page.keyboard.press(key, { delay: 20 });
    }
    await page.waitForTimeout(2500); // "RESPEKT, ALLE LEVEL GESCHAFFT", then the menu
    lines.length = 0;
    await page.keyboard.press('3', { delay: 20 });
    await page.keyboard.press('Escape', { delay: 20 });
    await page.waitForFunction(() => location.hash === '#editor' && !document.body.dataset.playtest);
    // The player's game runs again, with the player's own progress file.
    await page.waitForFunction(() => document.body.dataset.game === 'running');
    await page.waitForTimeout(300);
    assert.ok(!lines.some((line) => line.includes('played.map')), lines.join('\n'));
    // The play-test bar's button ends a play-test too.
    await page.click('#playtest');
    await page.waitForFunction(() => document.body.dataset.playtest === 'running');
    await page.click('#back-to-editor');
    await page.waitForFunction(() => location.hash === '#editor' && !document.body.dataset.playtest);
    page.off('console', listen);
  });

  test('checks each state of the pack once, in its own worker', async () => {
    // Every text sent to the check's worker, counted in the page.
    await page.addInitScript(() => {
      const Real = window.Worker;
      window.checksSent = [];
      window.Worker = class extends Real {
        postMessage(message, ...rest) {
          if (message && message.seq !== undefined) window.checksSent.push(message.seq);
          return super.postMessage(message, ...rest);
        }
      };
    });
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.editor === 'ready');
    await page.evaluate(() => window.tarvoEditor.open('Title: T\n\nMap: 1 m\n#######\n#P---E#\n#######\n'));
    await page.evaluate(() => window.tarvoEditor.check());
    const before = await page.evaluate(() => window.checksSent.length);
    // Four edits, each waited for: four checks, each of its own state.
    for (const [ch, x] of [['#', 3], ['-', 3], ['#', 4], ['-', 4]]) {
      await choose(ch);
      await clickCell(x, 1);
      await page.evaluate(() => window.tarvoEditor.check());
    }
    const sent = await page.evaluate(() => window.checksSent);
    assert.equal(sent.length - before, 4, JSON.stringify(sent));
    assert.equal(new Set(sent).size, sent.length, JSON.stringify(sent));
  });

  test('keeps the work over a reload', async () => {
    await choose('D');
    await clickCell(4, 2);
    const text = await editorText();
    await page.waitForTimeout(400); // the work is kept a moment after an edit
    await openEditor();
    assert.equal(await editorText(), text);
    assert.deepEqual(problems, []);
  });
});

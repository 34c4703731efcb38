// The web page in Debian's Chromium, played by keys as a person plays it. What the page's
// canvas shows is compared pixel for pixel with what tarvo-box draws for the same keys
// (headless, in the same built-in bitmap font and with the same plug-in folder set-up).
//   ./tarvo web-test   (builds build/ and build-web/ first)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const box = join(repo, 'build/tarvo-box');
const pack = join(repo, 'build/tarvo-pack');
const work = mkdtempSync(join(tmpdir(), 'tarvo-web-test-'));

// Map 1 of the built-in pack, solved by its first stored solution in packs/builtin.txt
// (the end-to-end tests of tarvo-box play the same): the last turn, '.', is an idle one,
// on the exit.
function storedSolution(number) {
  const text = readFileSync(join(repo, 'packs/builtin.txt'), 'utf8');
  const map = text.split(/^Map: /m).find((section) => section.startsWith(`${number} `));
  const line = map?.split('\n').find((l) => l.startsWith('Solution: '));
  assert.ok(line, `packs/builtin.txt holds a solution of map ${number}`);
  return line.slice('Solution: '.length).replace(/\s/g, '');
}
const solveMap1 = storedSolution(1);
const arrows = { U: 'ArrowUp', D: 'ArrowDown', L: 'ArrowLeft', R: 'ArrowRight' };

// tarvo-box headless with a fresh player's folder (set up as the page sets up its own),
// the plug-in folder's files given, and the key script; the screenshots it takes are
// read back as PNG files.
let runs = 0;
function tarvoBox(script, files = {}) {
  const data = join(work, `box-${++runs}`);
  const folder = join(data, 'tarvo/box/lib/quorin/plugins');
  mkdirSync(folder, { recursive: true });
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder, name), bytes);
  const shots = {};
  const keys = script.replace(/shot:(\w+)/g, (_, name) => {
    shots[name] = join(data, `${name}.png`);
    return `shot:${shots[name]}`;
  });
  execFileSync(box, ['--headless', '--font', 'builtin', '--keys', keys], {
    env: { ...process.env, XDG_DATA_HOME: data },
  });
  return Object.fromEntries(Object.entries(shots).map(([n, f]) => [n, readFileSync(f)]));
}

// A pack file: the built-in pack under another name, so that its maps are told apart.
function renamedPack() {
  const file = join(work, 'exported.map');
  execFileSync(pack, ['export', 'builtin', '-o', file]);
  const bytes = readFileSync(file);
  const at = bytes.indexOf('Internal Maps');
  assert.ok(at >= 0, 'the built-in pack is named "Internal Maps"');
  bytes.write('Browser Maps!', at, 'latin1'); // as long as the old name
  return bytes;
}

let server;
let browser;
let page;
let url;
let reference; // tarvo-box's screenshots
let browserPack;
const lines = []; // what the game printed

before(async () => {
  browserPack = renamedPack();
  reference = {
    ...tarvoBox('wait:5 shot:menu 3 HOME'),
    ...tarvoBox(`1 OK moves:${solveMap1} shot:map2 HOME HOME 3 OK`),
    ...tarvoBox(`2 DOWN OK 1 OK shot:packMap1 moves:${solveMap1} shot:packMap2 HOME HOME 2 ` +
                'shot:packs HOME 3 HOME', { 'browser.map': browserPack }),
  };
  // The level selection after map 1 was solved and the progress saved.
  const data = join(work, `box-${runs - 1}`);
  const keys = `1 shot:${join(work, 'select.png')} HOME 3 HOME`;
  execFileSync(box, ['--headless', '--font', 'builtin', '--keys', keys],
               { env: { ...process.env, XDG_DATA_HOME: data } });
  reference.select = readFileSync(join(work, 'select.png'));

  server = await serve(join(repo, 'build-web'), 0);
  url = `http://localhost:${server.address().port}/`;
  browser = await chromium.launchPersistentContext(join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--disable-quic', '--no-first-run'],
    viewport: { width: 1100, height: 650 },
  });
  page = browser.pages()[0] || (await browser.newPage());
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`page error: ${error.message}`));
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

async function open() {
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.game === 'running');
  await addHelpers();
}

async function press(...keys) {
  for (const key of keys) await page.keyboard.press(key, { delay: 20 });
}

// Plays a move string as a person would: arrows, and for '.' no key until the board's
// own turn has come (rcblk_rep polls of 10 ms).
async function play(moves) {
  for (const move of moves) {
    if (move === '.') await page.waitForTimeout(1000);
    else await press(arrows[move]);
  }
}

// Test helpers inside the page: tarvo-box's screenshots decoded by the browser (RGBA,
// index 0 see-through), and the canvas's pixels compared with them.
async function addHelpers() {
  await page.evaluate(() => {
    window.testScreens = {};
    window.testCanvas = () => {
      const canvas = document.getElementById('screen');
      return canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    };
    // Pixels that differ from the screenshot; its see-through pixels (the TV picture) are
    // not compared.
    window.testDifferences = (name) => {
      const canvas = window.testCanvas();
      const expected = window.testScreens[name];
      let count = 0;
      for (let i = 0; i < expected.length; i += 4) {
        if (expected[i + 3] === 0) continue;
        if (canvas[i] !== expected[i] || canvas[i + 1] !== expected[i + 1] ||
            canvas[i + 2] !== expected[i + 2]) {
          ++count;
        }
      }
      return count;
    };
    // Whether a message box stands in the middle of the screen: one of every two pixels,
    // as on a chessboard, in the boxes' colour (that of the menu bar on the menu).
    window.testMessageBox = () => {
      const canvas = window.testCanvas();
      const menu = window.testScreens.menu;
      const colour = (pixels, x, y) => {
        const at = (y * 720 + x) * 4;
        return pixels.slice(at, at + 3).join();
      };
      const box = colour(menu, 100, 450);
      return [0, 1].some((parity) => {
        for (let y = 236; y < 240; ++y) {
          for (let x = 340; x < 380; ++x)
            if ((x + y) % 2 === parity && colour(canvas, x, y) !== box) return false;
        }
        return true;
      });
    };
  });
  for (const [name, png] of Object.entries(reference)) {
    await page.evaluate(async ([n, base64]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                            { colorSpaceConversion: 'none' });
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      window.testScreens[n] = context.getImageData(0, 0, image.width, image.height).data;
    }, [name, png.toString('base64')]);
  }
}

// Waits until the canvas shows what tarvo-box's screenshot shows.
async function expectScreen(name, timeout = 4000) {
  const until = Date.now() + timeout;
  let differing;
  for (;;) {
    differing = await page.evaluate((n) => window.testDifferences(n), name);
    if (differing === 0 || Date.now() > until) break;
    await page.waitForTimeout(50);
  }
  if (differing !== 0) await page.screenshot({ path: join(repo, `build-web/failed-${name}.png`) });
  assert.equal(differing, 0, `the canvas differs from tarvo-box's ${name} in ${differing} pixels`);
}

// The colour of the canvas at (x, y), RGB.
function colourAt(x, y) {
  return page.evaluate(([px, py]) => {
    const context = document.getElementById('screen').getContext('2d');
    return Array.from(context.getImageData(px, py, 1, 1).data.slice(0, 3));
  }, [x, y]);
}

// The text that the page says after action.
async function messageAfter(action) {
  await page.evaluate(() => (document.getElementById('message').textContent = ''));
  await action();
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  const message = page.locator('#message');
  return {
    text: await message.innerText(),
    isError: await message.evaluate((m) => m.classList.contains('error')),
  };
}

describe('the page', () => {
  test('shows the menu as tarvo-box draws it, the keys, and the TV picture on key 0', async () => {
    await open();
    await expectScreen('menu');
    const table = await page.locator('#keys').innerText();
    assert.match(table, /OK\s+Return or Keypad Enter/);
    assert.match(table, /HOME\s+Escape or Home/);
    assert.match(table, /RED\s+F5 or R/);

    // The configuration that the page set up keeps the background black; key 0 lets the
    // test card through: a light grid line at the corner, grey between the lines.
    await press('0');
    await page.waitForFunction(() => window.testCanvas()[0] !== window.testScreens.menu[0]);
    assert.deepEqual(await colourAt(0, 0), [224, 224, 224]);
    assert.deepEqual(await colourAt(24, 24), [80, 80, 80]);
    await press('0');
    await page.waitForFunction(() => window.testCanvas()[0] === window.testScreens.menu[0]);
  });

  test('plays map 1 by keys to GEWONNEN and map 2, saves, and offers map 2 after a reload',
       async () => {
    await press('1', 'Enter');
    await play(solveMap1);
    await page.waitForFunction(() => window.testMessageBox(), null, { timeout: 5000 });
    await expectScreen('map2', 5000);

    // Give map 2 up, back to the menu, leave and save.
    await press('Escape', 'Escape', '3', 'Enter');
    await page.waitForFunction(() => document.body.dataset.game === 'ended');
    await page.waitForFunction(() => document.body.dataset.storage === 'saved');
    assert.ok(lines.includes("write '/lib/quorin/plugins/tarvo.stat'..."), lines.join('\n'));
    assert.match(await page.locator('#message').innerText(), /You left the game/);

    lines.length = 0;
    await open();
    assert.ok(lines.includes("read '/lib/quorin/plugins/tarvo.stat'..."), lines.join('\n'));
    await press('1');
    await expectScreen('select');
    await press('Escape');
  });

  test('shows over the last picture that the game has ended, and starts it again by the ' +
       'button or by a key', async () => {
    const overlay = page.locator('#ended');
    assert.equal(await overlay.isVisible(), false);
    await press('3', 'Escape');
    await page.waitForFunction(() => document.body.dataset.game === 'ended');
    assert.equal(await overlay.isVisible(), true);
    assert.match(await overlay.innerText(), /The game has ended[\s\S]*You left the game/);
    await page.click('#restart');
    await page.waitForFunction(() => document.body.dataset.game === 'running');
    assert.equal(await overlay.isVisible(), false);
    await expectScreen('menu');

    // A key of the remote starts it too, and that key does nothing else.
    await press('3', 'Escape');
    await page.waitForFunction(() => document.body.dataset.game === 'ended');
    await press('1');
    await page.waitForFunction(() => document.body.dataset.game === 'running');
    await expectScreen('menu');
  });

  test('scales the screen up in whole multiples of its pixels as the window grows', async () => {
    const shown = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return { width: box.width, height: box.height, right: box.right, bottom: box.bottom,
               rendering: getComputedStyle(canvas).imageRendering };
    });
    const cases = [
      { viewport: { width: 1100, height: 650 }, width: 720 },
      { viewport: { width: 1600, height: 1300 }, width: 1440 },
      { viewport: { width: 2600, height: 1900 }, width: 2160 },
      // Smaller than the screen: it shrinks to fit the window.
      { viewport: { width: 600, height: 500 } },
      { viewport: { width: 1000, height: 400 } },
    ];
    for (const c of cases) {
      const what = JSON.stringify(c.viewport);
      await page.setViewportSize(c.viewport);
      // The window's resize event comes before the next frames are drawn.
      await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(done))));
      const box = await shown();
      assert.equal(box.rendering, 'pixelated');
      assert.ok(Math.abs(box.height - box.width * 576 / 720) < 0.5, what);
      if (c.width) {
        assert.equal(box.width, c.width, what);
      } else {
        assert.ok(box.width < 720 && box.right <= c.viewport.width &&
                  box.bottom <= c.viewport.height, `${what}: ${JSON.stringify(box)}`);
      }
    }
    await page.setViewportSize({ width: 1100, height: 650 });
  });

  test('plays a map of a pack file opened through the page', async () => {
    const said = await messageAfter(() => page.setInputFiles('#pack', {
      name: 'browser.map',
      mimeType: 'application/octet-stream',
      buffer: browserPack,
    }));
    assert.equal(said.text, 'browser.map is in the plug-in folder: key 2 in the menu offers it');
    assert.equal(said.isError, false);
    await page.waitForFunction(() => document.body.dataset.storage === 'saved');

    await press('2', 'ArrowDown', 'Enter', '1', 'Enter');
    await expectScreen('packMap1');
    await play(solveMap1);
    await page.waitForFunction(() => window.testMessageBox(), null, { timeout: 5000 });
    await expectScreen('packMap2', 5000);
  });

  test('compiles a text pack opened through the page into the plug-in folder', async () => {
    // The built-in pack as text, renamed as the pack file above: it compiles to the same
    // bytes, under the same name.
    const text = readFileSync(join(repo, 'packs/builtin.txt'), 'utf8')
      .replace('Title: Internal Maps', 'Title: Browser Maps!');
    assert.notEqual(text.indexOf('Browser Maps!'), -1);
    await press('Escape', 'Escape');
    const said = await messageAfter(() => page.setInputFiles('#pack', {
      name: 'browser.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from(text),
    }));
    assert.equal(said.text, 'browser.map is in the plug-in folder: key 2 in the menu offers it');
    assert.equal(said.isError, false);
    await page.waitForFunction(() => document.body.dataset.storage === 'saved');
    await press('2', 'ArrowDown', 'Enter', '1', 'Enter');
    await expectScreen('packMap1');
  });

  test('says why a file that is no level pack is not opened', async () => {
    const cases = [
      { name: 'notes.txt', text: 'Title: Notes\nMap: 1 m\nP-Q\n#X#\n', says: /^notes\.txt:4:2: error: .*X/ },
      { name: 'picture.png', text: 'PNG', says: /"picture\.png" is no level pack/ },
      { name: 'empty.map', text: '', says: /"empty\.map" is empty/ },
      { name: `${'x'.repeat(46)}.map`, text: 'x', says: /names of up to 49 characters/ },
      { name: '.map', text: 'x', says: /nothing before its ending/ },
    ];
    for (const c of cases) {
      const said = await messageAfter(() => page.setInputFiles('#pack', {
        name: c.name,
        mimeType: 'text/plain',
        buffer: Buffer.from(c.text),
      }));
      assert.match(said.text, c.says, c.name);
      assert.equal(said.isError, true, c.name);
    }
    // None of them landed in the plug-in folder: the pack screen offers the one pack.
    await press('Escape', 'Escape', '2');
    await expectScreen('packs');
    await press('Escape');
  });
});

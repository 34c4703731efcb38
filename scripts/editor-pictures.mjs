// Takes the pictures of the level editor: docs/editor.png for the README (map 1 of the
// built-in pack with a few cells drawn, the check marking one) and docs/editor-solve.png
// for docs/editor.md (map 1 solved, its solution played back part of the way).
//   ./tarvo web-test   (once: builds build-web/ and installs web/'s npm packages)
//   node scripts/editor-pictures.mjs [FOLDER]   (default docs/)
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/serve.mjs';

const repo = fileURLToPath(new URL('..', import.meta.url));
const { chromium } = createRequire(join(repo, 'web/package.json'))('playwright-core');
const folder = process.argv[2] ?? join(repo, 'docs');

const profile = mkdtempSync(join(tmpdir(), 'tarvo-editor-pictures-'));
const server = await serve(join(repo, 'build-web'), 0);
let browser;
try {
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
    viewport: { width: 1300, height: 760 },
  });
  const page = browser.pages()[0] || (await browser.newPage());
  await page.goto(`http://localhost:${server.address().port}/#editor`);
  await page.waitForFunction(() => document.body.dataset.editor === 'ready');
  const builtin = readFileSync(join(repo, 'packs/builtin.txt'), 'utf8');
  await page.evaluate((text) => window.tarvoEditor.open(text), builtin);

  // Map 1 with a box drawn on a target, which the game does not count, and a wall: the
  // check marks the cell.
  const cell = async (x, y) => {
    const box = await page.locator('#board').boundingBox();
    const columns = await page.evaluate(() => document.getElementById('board').width / 24);
    const side = box.width / columns;
    await page.mouse.click(box.x + (x + 0.5) * side, box.y + (y + 0.5) * side);
  };
  await page.click('#palette button[data-ch="#"]');
  await cell(2, 1);
  await cell(1, 2);
  await page.click('#palette button[data-ch="*"]');
  await cell(3, 2);
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(folder, 'editor.png') });
  await page.click('#undo');
  await page.click('#undo');
  await page.click('#undo');

  // Map 1 solved in the worker, proven shortest, and played back to turn 20.
  await page.check('#solve-optimal');
  await page.click('#solve');
  await page.waitForFunction(() => /solved/.test(document.getElementById('solve-verdict').textContent),
                             null, { timeout: 60000 });
  for (let i = 0; i < 20; ++i) await page.click('#pb-forward');
  await page.mouse.move(0, 0);
  await page.screenshot({ path: join(folder, 'editor-solve.png') });
  console.log(`editor-pictures: ${join(folder, 'editor.png')}, ${join(folder, 'editor-solve.png')}`);
} finally {
  await browser?.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

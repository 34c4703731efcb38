// Takes the README's picture of the web page, docs/web.png: the page of build-web/ in
// Debian's Chromium, map 1 of the built-in pack opened and a few steps played.
//   ./tarvo web-test   (once: builds build-web/ and installs web/'s npm packages)
//   node scripts/web-picture.mjs [OUTPUT.png]
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../web/serve.mjs';

const repo = fileURLToPath(new URL('..', import.meta.url));
// The browser driver is web/'s own test package.
const { chromium } = createRequire(join(repo, 'web/package.json'))('playwright-core');
const output = process.argv[2] ?? join(repo, 'docs/web.png');

const profile = mkdtempSync(join(tmpdir(), 'tarvo-web-picture-'));
const server = await serve(join(repo, 'build-web'), 0);
let browser;
try {
  browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
           '--disable-sync', '--no-first-run'],
    viewport: { width: 1120, height: 700 },
  });
  const page = browser.pages()[0] || (await browser.newPage());
  await page.goto(`http://localhost:${server.address().port}/`);
  await page.waitForFunction(() => document.body.dataset.game === 'running');
  const press = async (...keys) => {
    for (const key of keys) {
      await page.keyboard.press(key, { delay: 20 });
      await page.waitForTimeout(150);
    }
  };
  // The menu, the level screen, map 1, and a few steps into it.
  await page.waitForTimeout(500);
  await press('1');
  await page.waitForTimeout(300);
  await press('Enter');
  await page.waitForTimeout(500);
  await press('ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowRight');
  await page.waitForTimeout(500);
  await page.screenshot({ path: output });
  console.log(`web-picture: ${output}`);
} finally {
  await browser?.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

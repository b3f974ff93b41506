// The benchmark's peer: what a seller could script instead of Kobalist. For every row it
// performs the page sequence of a Kobalist run (listing page, search, update page, submit)
// with Playwright on Debian's Chromium, and prints one JSON line of measurements.
//
// usage: node peer.mjs --site http://dmm.localhost:PORT --rows ROWS.json
//   ROWS.json: [{"exhibitId": "...", "stock": "...", "price": "..."}, ...]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    throw new Error(`missing ${name}; usage: node peer.mjs --site URL --rows ROWS.json`);
  }
  return process.argv[at + 1];
}

function chromiumOnPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not installed under this name
    }
  }
  throw new Error('no chromium, chromium-browser or google-chrome on PATH');
}

const site = argument('--site');
const rows = JSON.parse(readFileSync(argument('--rows'), 'utf8'));
const profile = mkdtempSync(join(tmpdir(), 'kobalist-peer-'));
const args = ['--no-first-run', '--no-default-browser-check', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox', '--test-type');

const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumOnPath(),
  headless: true,
  args,
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const started = process.hrtime.bigint();
  const cpuAtStart = process.cpuUsage();
  for (const row of rows) {
    await page.goto(`${site}/dmpa/-/exhibit_list/`, { waitUntil: 'load' });
    await page.fill('[name="exhibit_id"]', row.exhibitId);
    await Promise.all([
      page.waitForNavigation({ waitUntil: 'load' }),
      page.click('form[name="search"] [type="submit"]'),
    ]);
    const found = /exhibit_id=(\d+)"/.exec(await page.content());
    if (!found) throw new Error(`row ${row.exhibitId}: the search found no listing`);
    await page.goto(`${site}/dmpa/-/update_exhibit/=/exhibit_id=${found[1]}`, {
      waitUntil: 'load',
    });
    await page.fill('[name="price"]', row.price);
    await page.fill('[name="stock"]', row.stock);
    await Promise.all([
      page.waitForNavigation({ waitUntil: 'load' }),
      page.click('[name="stock"] >> xpath=ancestor::form//*[@type="submit"]'),
    ]);
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  // Like kobalist's figure: this process's CPU over the rows only, the browser's not counted.
  const cpu = process.cpuUsage(cpuAtStart);
  console.log(JSON.stringify({
    rows: rows.length,
    seconds,
    rowsPerMinute: (rows.length * 60) / seconds,
    cpuSecondsPerRow: (cpu.user + cpu.system) / 1e6 / rows.length,
  }));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

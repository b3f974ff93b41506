// The benchmark's peers: what a seller could script instead of Kobalist. For every row they
// perform the page sequence of a Kobalist run (listing page, search, update page, submit)
// with Playwright on Debian's Chromium, and print one JSON line of measurements.
//   --steps fill-click: Playwright's own fill and click, the script a seller typically writes.
//   --steps script: each form step as one script call in the page (set the values, submit),
//     then the wait for the load: the fastest script a seller could write.
//
// usage: node peer.mjs --site http://dmm.localhost:PORT --rows ROWS.json [--steps STYLE]
//   ROWS.json: [{"exhibitId": "...", "stock": "...", "price": "..."}, ...]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { treePssKiB } from '../process_memory.mjs';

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
const steps = process.argv.includes('--steps') ? argument('--steps') : 'fill-click';
if (!['fill-click', 'script'].includes(steps)) throw new Error(`unknown --steps ${steps}`);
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
  // Sets the named fields of the form that holds the first one and submits it, in the page.
  const submitInPage = (values) => Promise.all([
    page.waitForNavigation({ waitUntil: 'load' }),
    page.evaluate((fields) => {
      const form = document.getElementsByName(Object.keys(fields)[0])[0].form;
      for (const [name, value] of Object.entries(fields)) form.elements[name].value = value;
      form.submit();
    }, values),
  ]);
  for (const row of rows) {
    await page.goto(`${site}/dmpa/-/exhibit_list/`, { waitUntil: 'load' });
    if (steps === 'script') {
      await submitInPage({ exhibit_id: row.exhibitId });
    } else {
      await page.fill('[name="exhibit_id"]', row.exhibitId);
      await Promise.all([
        page.waitForNavigation({ waitUntil: 'load' }),
        page.click('form[name="search"] [type="submit"]'),
      ]);
    }
    const markup = steps === 'script'
      ? await page.evaluate(() => document.documentElement.innerHTML)
      : await page.content();
    const found = /exhibit_id=(\d+)"/.exec(markup);
    if (!found) throw new Error(`row ${row.exhibitId}: the search found no listing`);
    await page.goto(`${site}/dmpa/-/update_exhibit/=/exhibit_id=${found[1]}`, {
      waitUntil: 'load',
    });
    if (steps === 'script') {
      await submitInPage({ price: row.price, stock: row.stock });
    } else {
      await page.fill('[name="price"]', row.price);
      await page.fill('[name="stock"]', row.stock);
      await Promise.all([
        page.waitForNavigation({ waitUntil: 'load' }),
        page.click('[name="stock"] >> xpath=ancestor::form//*[@type="submit"]'),
      ]);
    }
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  // Like kobalist's figure: this process's CPU over the rows only, the browser's not counted.
  const cpu = process.cpuUsage(cpuAtStart);
  console.log(JSON.stringify({
    rows: rows.length,
    seconds,
    rowsPerMinute: (rows.length * 60) / seconds,
    cpuSecondsPerRow: (cpu.user + cpu.system) / 1e6 / rows.length,
    browserPssKiB: treePssKiB(process.pid, { descendantsOnly: true }),
  }));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}

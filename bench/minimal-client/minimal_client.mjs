// The minimal DevTools client: it loads exactly the pages a row needs (the listing page, the
// search, the update page, the update) and nothing else. It knows each row's exhibit ID, so
// it reads no markup and waits for nothing but each page's load event. Not a floor: a tool
// that does each page's step inside the page, or a lighter browser build, can go below it. Chromium is started as Kobalist starts it
// (headless, --remote-debugging-pipe, a fresh profile); with --headed, in a window on the
// display DISPLAY names, as a seller's browser runs; with --accessibility, with the renderer's
// accessibility on, as when a screen reader or another accessibility client is present.
// Prints one JSON line.
//
// usage: node minimal_client.mjs --site http://dmm.localhost:PORT --rows ROWS.json [--headed]
//        [--accessibility]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { treePssKiB } from '../process_memory.mjs';

function argument(name) {
  const at = process.argv.indexOf(name);
  if (at < 0 || at + 1 >= process.argv.length) {
    throw new Error(`missing ${name}; usage: node minimal_client.mjs --site URL --rows ROWS.json`);
  }
  return process.argv[at + 1];
}

// How long any one reply or page load may take before the trial fails (a failed submit
// would otherwise wait for a load that never comes).
const kWaitMs = 60_000;

function bounded(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${kWaitMs} ms`)), kWaitMs);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// One DevTools connection over the pipe: requests by id, events by session and method.
class DevTools {
  constructor(toBrowser, fromBrowser) {
    this.toBrowser = toBrowser;
    this.nextId = 1;
    this.pending = new Map();
    this.waiters = new Map();
    let buffered = Buffer.alloc(0);
    fromBrowser.on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end; (end = buffered.indexOf(0)) >= 0; buffered = buffered.subarray(end + 1)) {
        this.dispatch(JSON.parse(buffered.subarray(0, end).toString('utf8')));
      }
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
      return;
    }
    const key = `${message.sessionId ?? ''} ${message.method}`;
    const waiter = this.waiters.get(key);
    if (waiter) {
      this.waiters.delete(key);
      waiter(message.params);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return bounded(new Promise((resolve, reject) => this.pending.set(id, { resolve, reject })),
      `reply to ${method}`);
  }

  // The next event of that method in that session; armed before the request that brings it
  // is sent.
  next(sessionId, method) {
    return bounded(new Promise((resolve) => this.waiters.set(`${sessionId} ${method}`, resolve)),
      method);
  }
}

const site = argument('--site');
const rows = JSON.parse(readFileSync(argument('--rows'), 'utf8'));
const profile = mkdtempSync(join(tmpdir(), 'kobalist-minimal-'));
const args = ['--remote-debugging-pipe', `--user-data-dir=${profile}`, '--no-first-run',
  '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-features=AutofillServerCommunication',
  ...(process.argv.includes('--headed') ? [] : ['--headless']),
  ...(process.argv.includes('--accessibility') ? ['--force-renderer-accessibility'] : []),
  'about:blank'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox', '--test-type');
// In a process group of its own, so that its end takes every process it started.
const browser = spawn('chromium', args,
  { detached: true, stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
const devtools = new DevTools(browser.stdio[3], browser.stdio[4]);

try {
  const { targetInfos } = await devtools.send('Target.getTargets');
  let page = targetInfos.find((t) => t.type === 'page');
  if (!page) {
    const { targetId } = await devtools.send('Target.createTarget', { url: 'about:blank' });
    page = { targetId };
  }
  const { sessionId } = await devtools.send('Target.attachToTarget',
    { targetId: page.targetId, flatten: true });
  const call = (method, params) => devtools.send(method, params, sessionId);
  await call('Page.enable');
  const load = async (request) => {
    const loaded = devtools.next(sessionId, 'Page.loadEventFired');
    await request();
    await loaded;
  };
  const navigate = async (url) => {
    const { errorText } = await call('Page.navigate', { url });
    if (errorText) throw new Error(`opening ${url} failed: ${errorText}`);
  };
  const submit = async (form, values) => {
    const { exceptionDetails } = await call('Runtime.evaluate', {
      expression: `(() => { const f = document.forms[${JSON.stringify(form)}];` +
        Object.entries(values).map(([k, v]) => `f.elements[${JSON.stringify(k)}].value = ` +
          `${JSON.stringify(v)};`).join('') + ' f.submit(); })()',
    });
    if (exceptionDetails) {
      throw new Error(`submitting ${form} failed: ${JSON.stringify(exceptionDetails)}`);
    }
  };

  const started = process.hrtime.bigint();
  const cpuAtStart = process.cpuUsage();
  for (const row of rows) {
    await load(() => navigate(`${site}/dmpa/-/exhibit_list/`));
    await load(() => submit('search', { exhibit_id: row.exhibitId }));
    await load(() => navigate(`${site}/dmpa/-/update_exhibit/=/exhibit_id=${row.exhibitId}`));
    await load(() => submit('update', { price: row.price, stock: row.stock }));
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const cpu = process.cpuUsage(cpuAtStart);
  console.log(JSON.stringify({
    rows: rows.length,
    seconds,
    rowsPerMinute: (rows.length * 60) / seconds,
    cpuSecondsPerRow: (cpu.user + cpu.system) / 1e6 / rows.length,
    browserPssKiB: treePssKiB(browser.pid),
  }));
} finally {
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  process.kill(-browser.pid, 'SIGTERM');
  await exited;
  // Processes of the group may still be writing the profile for a moment.
  rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

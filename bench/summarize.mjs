// Summarizes bench/run's trials (one JSON line each) as the Markdown tables that
// bench/README.md quotes: time per row and its ratios by page weight and delay (medians
// over the rounds; each ratio taken within a round, then the median), CPU, spreadsheet
// calls, Kobalist's DevTools traffic and start-up by page weight; then memory by row count,
// and the long headed trials' time per row from the first tenth to the last.
//
// usage: node summarize.mjs results.jsonl
import { readFileSync } from 'node:fs';

const trials = readFileSync(process.argv[2], 'utf8').trim().split('\n').filter((l) => l)
  .map((l) => JSON.parse(l));
const median = (values) => {
  const sorted = values.filter((v) => v !== undefined && !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return undefined;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const fixed = (value, digits) => (value === undefined ? '-' : value.toFixed(digits));
const msPerRow = (t) => ((t.loopSeconds ?? t.seconds) * 1000) / t.rows;
const mib = (kib) => (kib === undefined ? undefined : kib / 1024);
// Kobalist's own memory: its process at its peak and its browser relay.
const toolKiB = (t) => (t.peakRssKiB === undefined ? undefined : t.peakRssKiB + (t.relayPssKiB ?? 0));

const timed = trials.filter((t) => t.series === 'time');
const of = (list, tool) => list.filter((t) => t.tool === tool);
// The median over rounds of other's time per row divided by kobalist's in the same round.
const ratio = (list, tool) => median(of(list, 'kobalist').map((k) => {
  const o = of(list, tool).find((t) => t.round === k.round);
  return o ? msPerRow(o) / msPerRow(k) : undefined;
}));
const groups = [...new Set(timed.map((t) => `${t.weight} ${t.delay}`))];
const inGroup = (group) => {
  const [weight, delay] = group.split(' ');
  return timed.filter((t) => t.weight === weight && t.delay === Number(delay));
};

console.log('Time per row (ms, median over rounds) and ratios to Kobalist\'s time per row' +
  ' (above 1: Kobalist faster). Kobalist\'s CPU is its process\'s and its browser relay\'s.\n');
console.log('| pages | delay ms | rows | rounds | Kobalist | Playwright, one script call per step |' +
  ' minimal DevTools client | Playwright, fill and click | script/Kobalist |' +
  ' minimal/Kobalist | fill-click/Kobalist | Kobalist CPU ms/row | spreadsheet calls/row |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|');
for (const group of groups) {
  const [weight, delay] = group.split(' ');
  const list = inGroup(group);
  const ours = of(list, 'kobalist');
  const m = (tool) => median(of(list, tool).map(msPerRow));
  console.log(`| ${weight} | ${delay} | ${ours[0]?.rows ?? '-'} | ${ours.length} |` +
    ` ${fixed(m('kobalist'), 0)} | ${fixed(m('script'), 0)} | ${fixed(m('minimal'), 0)} |` +
    ` ${fixed(m('fill-click'), 0)} | ${fixed(ratio(list, 'script'), 2)} |` +
    ` ${fixed(ratio(list, 'minimal'), 2)} | ${fixed(ratio(list, 'fill-click'), 2)} |` +
    ` ${fixed(median(ours.map((t) => t.cpuSecondsPerRow * 1000)), 2)} |` +
    ` ${fixed(median(ours.map((t) => t.spreadsheetCallsPerRow)), 1)} |`);
}

console.log('\nKobalist\'s DevTools traffic per row (medians over rounds; over the connection\'s' +
  ' life, the window\'s acquisition included): messages received, of them parsed, sent;' +
  ' kilobytes received and sent.\n');
console.log('| pages | delay ms | received | parsed | sent | KB received | KB sent |');
console.log('|---|---|---|---|---|---|---|');
for (const group of groups) {
  const [weight, delay] = group.split(' ');
  const ours = of(inGroup(group), 'kobalist').map((t) => t.devtoolsPerRow).filter((d) => d);
  const m = (key, scale = 1) => fixed(median(ours.map((d) => d[key] / scale)), 1);
  console.log(`| ${weight} | ${delay} | ${m('messagesReceived')} | ${m('messagesParsed')} |` +
    ` ${m('messagesSent')} | ${m('bytesReceived', 1024)} | ${m('bytesSent', 1024)} |`);
}

console.log('\nStart-up, office running: click to login prompt and, of it, binding the workbook' +
  ' (medians over the timed Kobalist trials of each page weight).\n');
console.log('| pages | runs | click to prompt ms | binding ms |');
console.log('|---|---|---|---|');
for (const weight of [...new Set(timed.map((t) => t.weight))]) {
  const startups = timed.filter((t) => t.tool === 'kobalist' && t.weight === weight && t.startup)
    .map((t) => t.startup);
  console.log(`| ${weight} | ${startups.length} |` +
    ` ${fixed(median(startups.map((s) => s.clickToPromptMs)), 0)} |` +
    ` ${fixed(median(startups.map((s) => s.bindMs)), 0)} |`);
}

const tenths = (t) => t.tenthsMsPerRow ?? [];
const firstLast = (t) => {
  const list = tenths(t);
  return list.length ? `${fixed(list[0], 0)} → ${fixed(list[list.length - 1], 0)}` : '-';
};

const memory = trials.filter((t) => t.series === 'memory');
console.log('\nMemory, light pages, delay 0 (Kobalist: its process at its peak and its relay;' +
  ' browsers: every process of the browser, PSS).\n');
console.log('| rows | Kobalist MiB | of it the relay | its browser MiB | Kobalist ms/row,' +
  ' first → last tenth | minimal client\'s browser MiB | minimal ms/row, first → last tenth |');
console.log('|---|---|---|---|---|---|---|');
for (const rows of [...new Set(memory.map((t) => t.rows))].sort((a, b) => a - b)) {
  const k = memory.find((t) => t.rows === rows && t.tool === 'kobalist');
  const f = memory.find((t) => t.rows === rows && t.tool === 'minimal');
  console.log(`| ${rows} | ${fixed(mib(k && toolKiB(k)), 1)} | ${fixed(mib(k?.relayPssKiB), 1)} |` +
    ` ${fixed(mib(k?.browserPssKiB), 0)} | ${k ? firstLast(k) : '-'} |` +
    ` ${fixed(mib(f?.browserPssKiB), 0)} | ${f ? firstLast(f) : '-'} |`);
}

const long = trials.filter((t) => t.series === 'long');
if (long.length) {
  console.log('\nLong headed trials, light pages, delay 0: time per row (ms) by tenths of the run,' +
    ' and the last tenth over the first.\n');
  console.log('| tool | rows | tenths ms/row | last/first | browser MiB at the end |');
  console.log('|---|---|---|---|---|');
  for (const t of long) {
    const list = tenths(t);
    console.log(`| ${t.tool} | ${t.rows} | ${list.map((v) => fixed(v, 0)).join(' ')} |` +
      ` ${fixed(list.length ? list[list.length - 1] / list[0] : undefined, 2)} |` +
      ` ${fixed(mib(t.browserPssKiB), 0)} |`);
  }
}

// Summarizes bench/run's trials (one JSON line each) as the Markdown tables that
// bench/README.md quotes: time per row and its ratios by page weight and delay (medians
// over the rounds; each ratio taken within a round, then the median), CPU, spreadsheet
// calls, Kobalist's DevTools traffic and start-up; then memory by row count.
//
// usage: node summarize.mjs results.jsonl
import { readFileSync } from 'node:fs';

const trials = readFileSync(process.argv[2], 'utf8').trim().split('\n').map((l) => JSON.parse(l));
const median = (values) => {
  const sorted = values.filter((v) => v !== undefined && !Number.isNaN(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return undefined;
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const fixed = (value, digits) => (value === undefined ? '-' : value.toFixed(digits));
const msPerRow = (t) => ((t.loopSeconds ?? t.seconds) * 1000) / t.rows;

const timed = trials.filter((t) => t.series === 'time');
const of = (list, tool) => list.filter((t) => t.tool === tool);
// The median over rounds of other's time per row divided by kobalist's in the same round.
const ratio = (list, tool) => median(of(list, 'kobalist').map((k) => {
  const o = of(list, tool).find((t) => t.round === k.round);
  return o ? msPerRow(o) / msPerRow(k) : undefined;
}));

console.log('Time per row (ms, median over rounds) and ratios to Kobalist\'s time per row' +
  ' (peer/Kobalist above 1: Kobalist faster; floor/Kobalist: the share of Kobalist\'s time the' +
  ' pages themselves take).\n');
console.log('| pages | delay ms | rows | rounds | Kobalist | Playwright, one script call per step |' +
  ' floor | Playwright, fill and click | script/Kobalist | floor/Kobalist | fill-click/Kobalist |' +
  ' Kobalist CPU ms/row | spreadsheet calls/row |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|');
const groups = [...new Set(timed.map((t) => `${t.weight} ${t.delay}`))];
for (const group of groups) {
  const [weight, delay] = group.split(' ');
  const list = timed.filter((t) => t.weight === weight && t.delay === Number(delay));
  const ours = of(list, 'kobalist');
  const m = (tool) => median(of(list, tool).map(msPerRow));
  console.log(`| ${weight} | ${delay} | ${ours[0]?.rows ?? '-'} | ${ours.length} |` +
    ` ${fixed(m('kobalist'), 0)} | ${fixed(m('script'), 0)} | ${fixed(m('floor'), 0)} |` +
    ` ${fixed(m('fill-click'), 0)} | ${fixed(ratio(list, 'script'), 2)} |` +
    ` ${fixed(ratio(list, 'floor'), 2)} | ${fixed(ratio(list, 'fill-click'), 2)} |` +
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
  const ours = of(timed.filter((t) => t.weight === weight && t.delay === Number(delay)), 'kobalist')
    .map((t) => t.devtoolsPerRow).filter((d) => d);
  const m = (key, scale = 1) => fixed(median(ours.map((d) => d[key] / scale)), 1);
  console.log(`| ${weight} | ${delay} | ${m('messagesReceived')} | ${m('messagesParsed')} |` +
    ` ${m('messagesSent')} | ${m('bytesReceived', 1024)} | ${m('bytesSent', 1024)} |`);
}

const startups = timed.filter((t) => t.tool === 'kobalist' && t.startup).map((t) => t.startup);
console.log(`\nStart-up, office running (${startups.length} runs, medians): click to login` +
  ` prompt ${fixed(median(startups.map((s) => s.clickToPromptMs)), 0)} ms, of which binding` +
  ` the workbook ${fixed(median(startups.map((s) => s.bindMs)), 0)} ms.\n`);

const memory = trials.filter((t) => t.series === 'memory');
console.log('| rows | Kobalist peak RSS MiB | its browser PSS MiB | floor client\'s browser PSS MiB |');
console.log('|---|---|---|---|');
for (const rows of [...new Set(memory.map((t) => t.rows))].sort((a, b) => a - b)) {
  const k = memory.find((t) => t.rows === rows && t.tool === 'kobalist');
  const f = memory.find((t) => t.rows === rows && t.tool === 'floor');
  console.log(`| ${rows} | ${fixed(k && k.peakRssKiB / 1024, 1)} |` +
    ` ${fixed(k && k.browserPssKiB / 1024, 0)} | ${fixed(f && f.browserPssKiB / 1024, 0)} |`);
}

// Summarizes bench/run's trials (one JSON line each) as a Markdown table per row count:
// medians over the trials, and the median of the per-pair throughput ratios.
//
// usage: node summarize.mjs results.jsonl
import { readFileSync } from 'node:fs';

const trials = readFileSync(process.argv[2], 'utf8').trim().split('\n').map((l) => JSON.parse(l));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const fixed = (value, digits) => (value === undefined ? '-' : value.toFixed(digits));

console.log('| rows | pairs | kobalist rows/min | peer rows/min | median ratio kobalist/peer |' +
  ' kobalist CPU ms/row | peer CPU ms/row | spreadsheet calls/row | call median ms |' +
  ' kobalist peak RSS MiB |');
console.log('|---|---|---|---|---|---|---|---|---|---|');
for (const rows of [...new Set(trials.map((t) => t.rows))].sort((a, b) => a - b)) {
  const ours = trials.filter((t) => t.rows === rows && t.tool === 'kobalist');
  const peer = trials.filter((t) => t.rows === rows && t.tool === 'peer');
  const ratios = ours.map((k) => {
    const p = peer.find((t) => t.pair === k.pair);
    return p ? k.rowsPerMinute / p.rowsPerMinute : undefined;
  }).filter((r) => r !== undefined);
  const m = (list, key) => median(list.map((t) => t[key]));
  console.log(`| ${rows} | ${ours.length} | ${fixed(m(ours, 'rowsPerMinute'), 0)} |` +
    ` ${fixed(m(peer, 'rowsPerMinute'), 0)} | ${fixed(median(ratios), 2)} |` +
    ` ${fixed(m(ours, 'cpuSecondsPerRow') * 1000, 2)} | ${fixed(m(peer, 'cpuSecondsPerRow') * 1000, 1)} |` +
    ` ${fixed(m(ours, 'spreadsheetCallsPerRow'), 1)} | ${fixed(m(ours, 'spreadsheetMedianLatencyMs'), 2)} |` +
    ` ${fixed(m(ours, 'peakRssKiB') / 1024, 1)} |`);
}

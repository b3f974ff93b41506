// Time per row by tenths of a trial, from the simulator's request log: a row ends with its
// update, so the times between the updates are every tool's rows from the second on (the
// first would count the tool's start), measured alike from the site's side. Prints one JSON
// object: {"tenthsMsPerRow": [...]} (ten values, or fewer for fewer than eleven rows).
//
// usage: node row_times.mjs http://dmm.localhost:PORT
const site = process.argv[2];
if (!site) throw new Error('usage: node row_times.mjs SITE');
// Node does not resolve *.localhost names; the simulator listens on the loopback address.
const address = new URL('/__sim/state', site);
address.hostname = '127.0.0.1';
const state = await (await fetch(address)).json();
const times = state.requests.filter((r) => r.method === 'POST' &&
  r.path.startsWith('/dmpa/-/update_exhibit/')).map((r) => r.atMs);
const rows = times.slice(1).map((end, i) => end - times[i]);
const tenths = [];
const parts = Math.min(10, rows.length);
for (let k = 0; k < parts; k++) {
  const part = rows.slice(Math.floor((k * rows.length) / parts),
    Math.floor(((k + 1) * rows.length) / parts));
  tenths.push(part.reduce((a, b) => a + b, 0) / part.length);
}
console.log(JSON.stringify({ tenthsMsPerRow: tenths }));

// Time per row by tenths of a trial, from the simulator's request log: a row ends with its
// update, so the times between the updates are every tool's rows, measured alike from the
// site's side. Prints one JSON object: {"tenthsMsPerRow": [...]} (ten values, or fewer for
// fewer than ten rows).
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
const start = state.requests.length ? state.requests[0].atMs : 0;
const tenths = [];
const parts = Math.min(10, times.length);
for (let k = 0; k < parts; k++) {
  const first = Math.floor((k * times.length) / parts);
  const last = Math.floor(((k + 1) * times.length) / parts) - 1;
  const from = first === 0 ? start : times[first - 1];
  tenths.push((times[last] - from) / (last - first + 1));
}
console.log(JSON.stringify({ tenthsMsPerRow: tenths }));

// Memory of a process and everything it started, as the kernel counts it: the sum of the
// proportional set sizes (PSS), so pages the processes share count once. Linux only.
import { readdirSync, readFileSync } from 'node:fs';

function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The command name, in parentheses, may hold spaces: the fields after it are fixed.
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return undefined;  // ended meanwhile
  }
}

function pssKiB(pid) {
  try {
    const found = /^Pss:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return found ? Number(found[1]) : 0;
  } catch {
    return 0;
  }
}

// The PSS of root and its descendants, in KiB; without root's own with descendantsOnly.
export function treePssKiB(root, { descendantsOnly = false } = {}) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const parent = parentOf(name);
    if (parent === undefined) continue;
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(name));
  }
  let total = descendantsOnly ? -pssKiB(root) : 0;
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop();
    total += pssKiB(pid);
    pending.push(...(children.get(pid) ?? []));
  }
  return total;
}

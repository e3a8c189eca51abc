// A seed plays the same game in the browser's build as on the desktop: the headless built-in
// player completes each of the six levels at the same simulated time in the wasm build (run by
// node) as in the native program. Run by ./web test after the node build.
//   FLOATPARK_NATIVE=FILE   the native program (./test passes its own build; otherwise
//                           build/test/app/floatpark or build/release/app/floatpark)
//   FLOATPARK_WEB_NODE=FILE the wasm build for node (default build/web/cmake/app/floatpark-node.js)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { availableParallelism, tmpdir } from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const wasm = process.env.FLOATPARK_WEB_NODE || path.join(root, 'build/web/cmake/app/floatpark-node.js');
const native = process.env.FLOATPARK_NATIVE ||
  ['build/test/app/floatpark', 'build/release/app/floatpark'].map((p) => path.join(root, p)).find(existsSync);
const seeds = [1, 2, 3, 4, 5];

// One headless six-level run from a fresh data folder: its `level N completed in S s` lines.
function levels(command, args, seed) {
  const data = mkdtempSync(path.join(tmpdir(), 'floatpark-same-'));
  return new Promise((resolve, reject) => {
    const child = spawn(command, [...args, '--headless', '--autoplay', '--seed', String(seed), '--levels', '6',
      '--data-dir', data, '--assets', path.join(root, 'assets')], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('close', (status) => {
      rmSync(data, { recursive: true, force: true });
      if (status !== 0) reject(new Error(`${command} ${args.join(' ')} seed ${seed}: exit ${status}\n${err.slice(-2000)}`));
      else resolve(out.split('\n').filter((l) => l.startsWith('level ')));
    });
  });
}

// The runs, a few at a time (the native one may be a slow sanitizer build).
async function all(jobs) {
  const queue = [];
  for (const seed of seeds) {
    queue.push({ seed, kind: 'native', run: () => levels(native, [], seed) });
    queue.push({ seed, kind: 'wasm', run: () => levels(process.execPath, [wasm], seed) });
  }
  const found = {};
  const worker = async () => {
    for (let job; (job = queue.shift());) (found[job.seed] ??= {})[job.kind] = await job.run();
  };
  await Promise.all(Array.from({ length: jobs }, worker));
  return found;
}

test('seeds 1 to 5 complete the six levels at the same simulated times as on the desktop',
  { skip: native ? false : 'no native build (build/test or build/release)', timeout: 1800000 }, async () => {
    assert.ok(existsSync(native), `no native program at ${native}`);
    assert.ok(existsSync(wasm), `no wasm build at ${wasm}`);
    const found = await all(Math.max(1, Number(process.env.FP_JOBS) || Math.min(availableParallelism(), 6)));
    for (const seed of seeds) {
      const { native: a, wasm: b } = found[seed];
      assert.equal(a.length, 6, `seed ${seed}: the native run completed ${a.length} levels:\n${a.join('\n')}`);
      assert.deepEqual(b, a, `seed ${seed}: the wasm build played another game`);
    }
  });

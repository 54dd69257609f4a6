#!/usr/bin/env node
'use strict';
// Not part of the tests. In one run, on this machine:
//  1. an RPC's round trip between two clients through a race room, beside the same round trip
//     through a bare WebSocket relay (each message forwarded to the other socket);
//  2. how many racing rooms one room process carries, each player sending 10 picture frames
//     and 20 RPCs a second, before the p99 of an RPC's delivery passes 50 ms.
// The clients run in this process (two worker threads for the load), on the same cores as the
// service: the room count is a floor.
//   node bench/rooms_bench.js [--round-trips N] [--step-seconds S] [--max-rooms N]
const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const { performance } = require('node:perf_hooks');
const { Client } = require('colyseus.js');
const WebSocket = require('ws');
const { pack, unpack } = require('@colyseus/msgpackr');

const FRAME_BYTES = 3000; // about one 60 × 80 JPEG at quality 75
const P99_LIMIT_MS = 50;

function now() {
  return performance.timeOrigin + performance.now();
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

function summary(samples) {
  if (samples.length === 0) throw new Error('no samples: give each step more than its warm-up second');
  const sorted = Float64Array.from(samples).sort();
  return { n: sorted.length, p50: percentile(sorted, 50), p99: percentile(sorted, 99) };
}

// A child node process that prints `listening ws://…/` first; resolves to {url, stop}.
async function startProcess(args) {
  const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const m = /^listening (ws:\/\/\S+)$/.exec(line);
      if (m) resolve(m[1]);
      else reject(new Error(`unexpected: ${line}`));
    });
    child.once('exit', (code) => reject(new Error(`exited with ${code}`)));
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

const RELAY = `
const { WebSocketServer } = require('ws');
const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
const sockets = [];
server.on('connection', (socket) => {
  sockets.push(socket);
  socket.on('message', (data) => {
    for (const other of sockets) if (other !== socket) other.send(data);
  });
});
server.on('listening', () => console.log('listening ws://127.0.0.1:' + server.address().port + '/'));
process.on('SIGTERM', () => process.exit(0));
`;

async function timeRoundTrips(count, send, onReply) {
  const samples = [];
  for (let i = 0; i < count; i += 1) {
    const start = now();
    await new Promise((resolve) => {
      onReply(resolve);
      send(i);
    });
    samples.push(now() - start);
  }
  return samples;
}

async function roomRoundTrips(url, count, warm) {
  const host = await new Client(url).create('race', { gameVersion: 'bench-rtt' });
  host.onMessage('*', () => {}); // joined, left
  const guest = await new Client(url).join('race', { gameVersion: 'bench-rtt' });
  guest.onMessage('*', () => {});
  guest.onMessage('rpc', (m) => guest.send('rpc', { name: 'Pong', target: 'others', text: m.text }));
  let reply;
  host.onMessage('rpc', () => reply());
  const send = (i) => host.send('rpc', { name: 'Ping', target: 'others', text: `race;${i}` });
  await timeRoundTrips(warm, send, (r) => { reply = r; });
  const samples = await timeRoundTrips(count, send, (r) => { reply = r; });
  await guest.leave();
  await host.leave();
  return samples;
}

async function relayRoundTrips(url, count, warm) {
  const open = (socket) => new Promise((resolve) => socket.once('open', resolve));
  const a = new WebSocket(url);
  const b = new WebSocket(url);
  await Promise.all([open(a), open(b)]);
  b.on('message', (data) => {
    const m = unpack(data);
    b.send(pack({ name: 'Pong', target: 'others', text: m.text }));
  });
  let reply;
  a.on('message', () => reply());
  const send = (i) => a.send(pack({ name: 'Ping', target: 'others', text: `race;${i}` }));
  await timeRoundTrips(warm, send, (r) => { reply = r; });
  const samples = await timeRoundTrips(count, send, (r) => { reply = r; });
  a.close();
  b.close();
  return samples;
}

// Worker: races `rooms` rooms for `seconds`, reporting RPC delivery times after the first one.
async function raceRooms({ url, rooms, seconds, tag }) {
  const players = [];
  const latencies = [];
  const started = now();
  for (let i = 0; i < rooms; i += 1) {
    const name = `${tag}-${i}`;
    const host = await new Client(url).create('race', { gameVersion: 'bench-load', name });
    host.onMessage('*', () => {}); // joined, left
    const guest = await new Client(url).join('race', { gameVersion: 'bench-load', name });
    guest.onMessage('*', () => {});
    players.push(host, guest);
  }
  const measureFrom = now() + 1000;
  const frame = new Uint8Array(4 + FRAME_BYTES).fill(0x5a);
  new DataView(frame.buffer).setUint32(0, 1001); // the view id, then the picture
  for (const room of players) {
    room.onMessage('rpc', (m) => {
      const t = now();
      if (t >= measureFrom) latencies.push(t - Number(m.text));
    });
    room.onMessage('stream', () => {});
  }
  let tick = 0;
  const timer = setInterval(() => {
    tick += 1;
    for (const room of players) {
      room.send('rpc', { name: 'Load', target: 'others', text: String(now()) });
      if (tick % 2 === 0) room.sendBytes('stream', frame);
    }
  }, 50);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  clearInterval(timer);
  await Promise.all(players.map((room) => room.leave()));
  return { latencies, setupMs: measureFrom - 1000 - started };
}

function runWorkers(url, rooms, seconds) {
  const shares = [Math.ceil(rooms / 2), Math.floor(rooms / 2)].filter((n) => n > 0);
  return Promise.all(shares.map((share, k) => new Promise((resolve, reject) => {
    const worker = new Worker(__filename, { workerData: { url, rooms: share, seconds, tag: `${rooms}-${k}` } });
    worker.once('message', resolve);
    worker.once('error', reject);
  }))).then((results) => results.flatMap((r) => r.latencies));
}

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at === -1 ? fallback : Number(process.argv[at + 1]);
}

async function main() {
  const roundTrips = option('--round-trips', 2000);
  const stepSeconds = option('--step-seconds', 4);
  const maxRooms = option('--max-rooms', 640);
  const index = path.join(__dirname, '..', 'index.js');

  const service = await startProcess([index, '--listen', '127.0.0.1:0']);
  const relay = await startProcess(['-e', RELAY]);
  try {
    await measure(service, relay, roundTrips, stepSeconds, maxRooms);
  } finally {
    await Promise.all([relay.stop(), service.stop()]);
  }
}

async function measure(service, relay, roundTrips, stepSeconds, maxRooms) {
  const race = summary(await roomRoundTrips(service.url, roundTrips, 200));
  const bare = summary(await relayRoundTrips(relay.url, roundTrips, 200));
  const f = (x) => x.toFixed(3);
  console.log(`RPC round trip, ${roundTrips} each (ms):`);
  console.log(`  race room   p50 ${f(race.p50)}  p99 ${f(race.p99)}`);
  console.log(`  bare relay  p50 ${f(bare.p50)}  p99 ${f(bare.p99)}`);
  console.log(`  ratio       p50 ${(race.p50 / bare.p50).toFixed(2)}×  p99 ${(race.p99 / bare.p99).toFixed(2)}× (goal at most 1.5×)`);

  console.log(`Racing rooms on one process, ${stepSeconds} s a step, 10 frames of ${FRAME_BYTES} B and 20 RPCs per player per second:`);
  let carried = 0;
  for (let rooms = 5; rooms <= maxRooms; rooms *= 2) {
    const { p50, p99, n } = summary(await runWorkers(service.url, rooms, stepSeconds));
    console.log(`  ${String(rooms).padStart(4)} rooms: RPC delivery p50 ${f(p50)} ms, p99 ${f(p99)} ms (${n} RPCs)`);
    if (!(p99 <= P99_LIMIT_MS)) break;
    carried = rooms;
  }
  console.log(`  carried with p99 under ${P99_LIMIT_MS} ms: ${carried} rooms (${carried * 2} players)`);
}

if (isMainThread) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
} else {
  raceRooms(workerData).then((result) => parentPort.postMessage(result));
}

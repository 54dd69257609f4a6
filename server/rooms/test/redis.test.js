'use strict';
// Two service processes sharing rooms on one Redis: clients of either meet and see one lobby.
const assert = require('node:assert/strict');
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { startRooms, join, refusal, within } = require('./support');

const haveRedis = spawnSync('redis-server', ['--version']).status === 0;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A throwaway Redis on loopback, with nothing kept on disk.
async function startRedis() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rooms-redis-'));
  const port = await freePort();
  const child = spawn('redis-server', ['--bind', '127.0.0.1', '--port', String(port), '--save', '',
    '--appendonly', 'no', '--dir', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  await within(new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => /Ready to accept connections/.test(chunk) && resolve());
    exited.then((code) => reject(new Error(`redis-server exited with ${code}`)));
  }), 'Redis ready');
  child.stdout.resume();
  return {
    url: `redis://127.0.0.1:${port}/`,
    async stop() {
      if (child.exitCode === null) child.kill('SIGTERM');
      await within(exited, 'Redis exit');
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

let redis;
let one;
let two;
before(async () => {
  if (!haveRedis) return;
  redis = await startRedis();
  [one, two] = await Promise.all([startRooms(['--redis', redis.url]), startRooms(['--redis', redis.url])]);
});
after(async () => {
  const stopped = await Promise.all([one?.stop(), two?.stop()]);
  await redis?.stop();
  if (haveRedis) assert.deepEqual(stopped, [{ code: 0, signal: null }, { code: 0, signal: null }]);
});

test('clients of two processes on one Redis meet, refuse a shared name and see one lobby',
  { skip: !haveRedis && 'redis-server is not installed (scripts/install-deps.sh installs it)' }, async () => {
    assert.notEqual(one.url, two.url);
    const lobbyOne = await join(one.url, 'joinOrCreate', 'lobby', {});
    assert.deepEqual(await lobbyOne.next('rooms'), []);
    const host = await join(one.url, 'create', 'race', { gameVersion: 'v1.0', name: 'Shared', playerName: 'A' });
    await host.next('joined');
    assert.match(await refusal(join(two.url, 'create', 'race', { gameVersion: 'v1.0', name: 'Shared' })),
      /a room named "Shared" already exists/);

    const guest = await join(two.url, 'join', 'race', { gameVersion: 'v1.0', playerName: 'B' });
    assert.equal(guest.room.roomId, host.room.roomId);
    assert.equal((await host.next('joined')).playerName, 'B');
    guest.room.send('rpc', { name: 'AskJoinRoom', target: 'master', text: 'B' });
    assert.deepEqual(await host.next('rpc'), { name: 'AskJoinRoom', text: 'B', from: guest.room.sessionId });

    // A lobby joined through the other process lists the same room, with both players.
    const lobbyTwo = await join(two.url, 'joinOrCreate', 'lobby', {});
    const listed = (list) => list.map((r) => [r.roomId, r.metadata.name, r.clients]);
    assert.deepEqual(listed(await lobbyTwo.next('rooms')), [[host.room.roomId, 'Shared', 2]]);
    let update;
    do update = await lobbyOne.next('+'); while (update[1].clients !== 2);
    assert.deepEqual(listed([update[1]]), [[host.room.roomId, 'Shared', 2]]);

    await host.room.leave();
    await guest.left();
    assert.equal(await lobbyTwo.next('-'), host.room.roomId);
    await lobbyOne.room.leave();
    await lobbyTwo.room.leave();
  });

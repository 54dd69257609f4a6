'use strict';
// The race room through the real service and the library's own client.
const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { startRooms, join, refusal } = require('./support');

const V = 'v1.0';
let rooms;
before(async () => {
  rooms = await startRooms();
});
after(async () => assert.deepEqual(await rooms.stop(), { code: 0, signal: null }));

// A host that created a room and a guest that joined it, both told of the guest.
async function pair(hostOptions = {}, guestOptions = { gameVersion: V, playerName: 'guest' }) {
  const host = await join(rooms.url, 'create', 'race', { gameVersion: V, playerName: 'host', ...hostOptions });
  const hostSees = await host.next('joined');
  const guest = await join(rooms.url, 'join', 'race', guestOptions);
  await host.next('joined');
  await guest.next('joined');
  return { host, guest, masterId: hostSees.master };
}

function leaveAll(...clients) {
  return Promise.all(clients.map((c) => c.room.connection.isOpen && c.room.leave()));
}

describe('matchmaking', () => {
  test('two clients meet at random, the first is master, a third cannot join', async () => {
    assert.match(await refusal(join(rooms.url, 'join', 'race', { gameVersion: 'meet' })), /no rooms found/);
    const host = await join(rooms.url, 'create', 'race', { gameVersion: 'meet', playerName: 'Ann' });
    assert.deepEqual(await host.next('joined'),
      { sessionId: host.room.sessionId, playerName: 'Ann', master: host.room.sessionId, playerCount: 1 });
    const guest = await join(rooms.url, 'join', 'race', { gameVersion: 'meet', playerName: 'Bo;b' });
    assert.equal(guest.room.roomId, host.room.roomId);
    const told = { sessionId: guest.room.sessionId, playerName: 'Bo;b', master: host.room.sessionId, playerCount: 2 };
    assert.deepEqual(await host.next('joined'), told);
    assert.deepEqual(await guest.next('joined'), told);
    assert.match(await refusal(join(rooms.url, 'join', 'race', { gameVersion: 'meet' })), /no rooms found/);
    assert.match(await refusal(join(rooms.url, 'joinById', host.room.roomId, { gameVersion: 'meet' })),
      /locked|full/);
    await leaveAll(guest, host);
  });

  test('a named room: found by name, its name refused while it lives, free after', async () => {
    const first = await join(rooms.url, 'create', 'race', { gameVersion: V, name: 'Room1' });
    assert.match(await refusal(join(rooms.url, 'create', 'race', { gameVersion: V, name: 'Room1' })),
      /a room named "Room1" already exists/);
    const other = await join(rooms.url, 'create', 'race', { gameVersion: 'v2.0', name: 'Room1' });
    assert.match(await refusal(join(rooms.url, 'join', 'race', { gameVersion: V, name: 'Room2' })), /no rooms found/);
    const guest = await join(rooms.url, 'join', 'race', { gameVersion: V, name: 'Room1' });
    assert.equal(guest.room.roomId, first.room.roomId);
    await leaveAll(guest, first, other);
    await first.left();
    const again = await join(rooms.url, 'create', 'race', { gameVersion: V, name: 'Room1' });
    await leaveAll(again);
  });

  test('a room the service names can be joined by that name', async () => {
    const host = await join(rooms.url, 'create', 'race', { gameVersion: 'named', name: '' });
    const guest = await join(rooms.url, 'join', 'race', { gameVersion: 'named', name: host.room.roomId });
    assert.equal(guest.room.roomId, host.room.roomId);
    await leaveAll(guest, host);
  });

  test('different game versions never meet', async () => {
    const host = await join(rooms.url, 'create', 'race', { gameVersion: 'A', name: 'same' });
    for (const options of [{ gameVersion: 'B' }, { gameVersion: 'B', name: 'same' }, { gameVersion: 'a' }]) {
      assert.match(await refusal(join(rooms.url, 'join', 'race', options)), /no rooms found/, JSON.stringify(options));
    }
    assert.match(await refusal(join(rooms.url, 'joinById', host.room.roomId, { gameVersion: 'B' })),
      /another game version/);
    await leaveAll(host);
  });

  test('bad join options are refused with what was wrong', async () => {
    const cases = [
      [{}, /gameVersion must be text/],
      [{ gameVersion: '' }, /gameVersion must not be empty/],
      [{ gameVersion: 7 }, /gameVersion must be text/],
      [{ gameVersion: 'x'.repeat(33) }, /longer than 32/],
      [{ gameVersion: V, name: 'n'.repeat(65) }, /room name is longer than 64/],
      [{ gameVersion: V, name: { $ne: 1 } }, /room name must be text/],
      [{ gameVersion: V, playerName: ['x'] }, /playerName must be text/],
    ];
    for (const [options, why] of cases) {
      for (const method of ['create', 'join', 'joinOrCreate']) {
        assert.match(await refusal(join(rooms.url, method, 'race', options)), why, `${method} ${JSON.stringify(options)}`);
      }
    }
  });
});

describe('in a room', () => {
  test('rpcs reach their target with their argument and sender', async () => {
    const { host, guest } = await pair({ gameVersion: 'rpc' }, { gameVersion: 'rpc' });
    const players = { host, guest };
    const cases = [
      ['host', 'others', ['guest']],
      ['host', 'master', ['host']],
      ['host', 'all', ['host', 'guest']],
      ['guest', 'others', ['host']],
      ['guest', 'master', ['host']],
      ['guest', 'all', ['host', 'guest']],
    ];
    for (const [from, target, expected] of cases) {
      const sender = players[from];
      sender.room.send('rpc', { name: 'SendJoinRoom', target, text: `A;${from}→${target}` });
      // A marker to all: whoever was not a target has then seen nothing before it.
      sender.room.send('rpc', { name: 'End', target: 'all' });
      for (const [who, client] of Object.entries(players)) {
        const first = await client.next('rpc');
        if (expected.includes(who)) {
          assert.deepEqual(first, { name: 'SendJoinRoom', text: `A;${from}→${target}`, from: sender.room.sessionId },
            `${from} → ${target} at ${who}`);
          assert.deepEqual(await client.next('rpc'), { name: 'End', from: sender.room.sessionId });
        } else {
          assert.deepEqual(first, { name: 'End', from: sender.room.sessionId }, `${from} → ${target} not at ${who}`);
        }
      }
    }
    const jpeg = Uint8Array.from({ length: 3000 }, (_, i) => (i * 7) & 255);
    host.room.send('rpc', { name: 'SendSyncAvatar', target: 'others', bytes: jpeg });
    const got = await guest.next('rpc');
    assert.equal(got.name, 'SendSyncAvatar');
    assert.deepEqual(new Uint8Array(got.bytes), jpeg);
    assert.equal(got.text, undefined);
    await leaveAll(guest, host);
  });

  test('a network creation reaches both with its resource, view id and owner', async () => {
    const { host, guest } = await pair({ gameVersion: 'create' }, { gameVersion: 'create' });
    guest.room.send('create', { resource: 'PreSyncClient', viewId: 1001 });
    const expected = { resource: 'PreSyncClient', viewId: 1001, owner: guest.room.sessionId };
    assert.deepEqual(await host.next('created'), expected);
    assert.deepEqual(await guest.next('created'), expected);
    await leaveAll(guest, host);
  });

  test('stream items reach the other client unchanged and never the sender', async () => {
    const { host, guest } = await pair({ gameVersion: 'stream' }, { gameVersion: 'stream' });
    const item = (viewId, fill, length) => {
      const bytes = Buffer.alloc(4 + length, fill);
      bytes.writeUInt32BE(viewId, 0);
      return new Uint8Array(bytes);
    };
    const frames = [item(1001, 1, 2500), item(1001, 2, 0), item(1002, 3, 60000)];
    for (const frame of frames) host.room.sendBytes('stream', frame);
    guest.room.sendBytes('stream', item(1002, 9, 10));
    for (const frame of frames) assert.deepEqual(new Uint8Array(await guest.next('stream')), frame);
    assert.deepEqual(new Uint8Array(await host.next('stream')), item(1002, 9, 10));
    assert.deepEqual(host.unread('stream'), []);
    await leaveAll(guest, host);
  });

  test('the guest leaving is told to the host; the host leaving ends the room', async () => {
    let { host, guest } = await pair({ gameVersion: 'leave' }, { gameVersion: 'leave' });
    const guestId = guest.room.sessionId;
    await guest.room.leave();
    assert.deepEqual(await host.next('left'), { sessionId: guestId, playerCount: 1 });
    // The room is open again for a new guest.
    guest = await join(rooms.url, 'join', 'race', { gameVersion: 'leave' });
    assert.equal(guest.room.roomId, host.room.roomId);
    await host.next('joined');
    const hostId = host.room.sessionId;
    await host.room.leave();
    assert.deepEqual(await guest.next('left'), { sessionId: hostId, playerCount: 1 });
    await guest.left();
    assert.match(await refusal(join(rooms.url, 'join', 'race', { gameVersion: 'leave' })), /no rooms found/);
  });

  test('the master closes and opens the room; the guest cannot', async () => {
    const host = await join(rooms.url, 'create', 'race', { gameVersion: 'lock', playerName: 'h' });
    host.room.send('open', { open: false });
    host.room.send('rpc', { name: 'Sync', target: 'master' });
    await host.next('rpc');
    assert.match(await refusal(join(rooms.url, 'join', 'race', { gameVersion: 'lock' })), /no rooms found/);
    host.room.send('open', { open: true });
    host.room.send('rpc', { name: 'Sync', target: 'master' });
    await host.next('rpc');
    const guest = await join(rooms.url, 'join', 'race', { gameVersion: 'lock' });
    guest.room.send('open', { open: false });
    await rooms.logged(new RegExp(`from ${guest.room.sessionId}: only the master opens or closes the room`));
    await guest.room.leave();
    await host.next('left');
    const again = await join(rooms.url, 'join', 'race', { gameVersion: 'lock' });
    await leaveAll(again, host);
  });
});

test('SIGTERM with a race on: both players are let go and the service exits cleanly', async () => {
  const own = await startRooms();
  const host = await join(own.url, 'create', 'race', { gameVersion: V });
  const guest = await join(own.url, 'join', 'race', { gameVersion: V });
  await host.next('joined');
  const stopped = own.stop();
  await Promise.all([host.left(), guest.left()]);
  assert.deepEqual(await stopped, { code: 0, signal: null });
});

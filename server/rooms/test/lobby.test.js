'use strict';
// The lobby lists race rooms as they come, fill, close and go.
const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { startRooms, join } = require('./support');

let rooms;
before(async () => {
  rooms = await startRooms();
});
after(async () => assert.deepEqual(await rooms.stop(), { code: 0, signal: null }));

// The lobby's next update about the room: its listing, or null once it is gone.
async function update(lobby, roomId) {
  for (;;) {
    const { type, message } = await lobby.nextOf('+', '-');
    if (type === '+' && message[0] === roomId) return message[1];
    if (type === '-' && message === roomId) return null;
  }
}

test('the lobby lists rooms with name, players and open flag, live', async () => {
  const lobby = await join(rooms.url, 'joinOrCreate', 'lobby', {});
  assert.deepEqual(await lobby.next('rooms'), []);
  const host = await join(rooms.url, 'create', 'race', { gameVersion: 'v1.0', name: 'Room;1' });
  const id = host.room.roomId;
  let listing = await update(lobby, id);
  assert.equal(listing.name, 'race');
  assert.deepEqual(listing.metadata, { name: 'Room;1', gameVersion: 'v1.0', open: true });
  assert.equal(listing.maxClients, 2);
  const guest = await join(rooms.url, 'join', 'race', { gameVersion: 'v1.0', name: 'Room;1' });
  while ((listing = await update(lobby, id)).clients !== 2);
  host.room.send('open', { open: false });
  while ((listing = await update(lobby, id)).metadata.open !== false);
  assert.equal(listing.clients, 2);

  // A later lobby client gets the same list at once.
  const late = await join(rooms.url, 'joinOrCreate', 'lobby', {});
  const list = await late.next('rooms');
  assert.deepEqual(list.map((r) => [r.roomId, r.metadata.name, r.clients]), [[id, 'Room;1', 2]]);

  await host.room.leave();
  await guest.left();
  while ((listing = await update(lobby, id)) !== null);
  await lobby.room.leave();
  await late.room.leave();
});

test('a lobby filtered by game version lists only that version', async () => {
  const filter = { name: 'race', metadata: { gameVersion: 'v1.0' } };
  const lobby = await join(rooms.url, 'joinOrCreate', 'lobby', { filter });
  assert.deepEqual(await lobby.next('rooms'), []);
  const other = await join(rooms.url, 'create', 'race', { gameVersion: 'v2.0', name: 'Elsewhere' });
  const mine = await join(rooms.url, 'create', 'race', { gameVersion: 'v1.0', name: 'Here' });
  // Updates come in order: the first about any room is about the v1.0 one.
  const [id, listing] = await lobby.next('+');
  assert.equal(id, mine.room.roomId);
  assert.equal(listing.metadata.name, 'Here');
  await other.room.leave();
  await mine.room.leave();
  assert.equal(await lobby.next('-'), mine.room.roomId);
  assert.deepEqual(lobby.unread('+').filter(([r]) => r === other.room.roomId), []);
  await lobby.room.leave();
});

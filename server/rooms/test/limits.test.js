'use strict';
// Oversized and malformed input is dropped with a log line; the client stays, the service too.
const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { pack } = require('@colyseus/msgpackr');
const { startRooms, join } = require('./support');

let rooms;
before(async () => {
  rooms = await startRooms();
});
after(async () => assert.deepEqual(await rooms.stop(), { code: 0, signal: null }));

const ROOM_DATA = 13;
const ROOM_DATA_BYTES = 17;

// A room frame by hand: code, the type as a msgpack string, then the body.
function frame(code, type, body = new Uint8Array()) {
  return Buffer.concat([Buffer.from([code]), pack(type), Buffer.from(body)]);
}

test('bad room messages are dropped with a log line and the room goes on', async () => {
  const host = await join(rooms.url, 'create', 'race', { gameVersion: 'limits' });
  const guest = await join(rooms.url, 'join', 'race', { gameVersion: 'limits' });
  const rpc = (fields) => frame(ROOM_DATA, 'rpc', pack({ name: 'R', target: 'others', ...fields }));
  const cases = [
    [rpc({ text: 'x'.repeat(70 * 1024) }), /dropped a \d+-byte message .*limit 65536/],
    [frame(ROOM_DATA_BYTES, 'stream', new Uint8Array(66 * 1024)), /dropped a \d+-byte message/],
    [frame(ROOM_DATA, 'rpc', [0xc1, 0xff, 0x00]), /malformed message/],
    [Buffer.from([ROOM_DATA, 0xdb, 0xff, 0xff]), /dropped a/],
    [frame(ROOM_DATA, 'teleport', pack({})), /unknown message type "teleport"/],
    [rpc({ name: 'n'.repeat(65) }), /the rpc name is longer than 64 characters/],
    [rpc({ name: '' }), /the rpc name must not be empty/],
    [rpc({ target: 'everyone' }), /rpc target must be/],
    [rpc({ text: 'é'.repeat(2049) }), /rpc text is longer than 4096 bytes/],
    [rpc({ text: 'a', bytes: new Uint8Array(2) }), /text or bytes, not both/],
    [rpc({ bytes: 'not bytes' }), /rpc bytes must be binary/],
    [frame(ROOM_DATA, 'rpc', pack('just text')), /an rpc must be an object/],
    [frame(ROOM_DATA, 'create', pack({ resource: 'PreSyncServer', viewId: 0 })), /a view id must be/],
    [frame(ROOM_DATA, 'create', pack({ resource: 'PreSyncServer', viewId: 1.5 })), /a view id must be/],
    [frame(ROOM_DATA, 'create', pack({ viewId: 1001 })), /resource name must be text/],
    [frame(ROOM_DATA, 'open', pack({ open: 'no' })), /open needs/],
    [frame(ROOM_DATA_BYTES, 'stream', [0, 0, 3]), /4-byte view id/],
    [frame(ROOM_DATA_BYTES, 'stream', [0, 0, 0, 0, 1]), /a view id must be/],
  ];
  for (const [bytes, logLine] of cases) {
    const before = rooms.lines.length;
    host.room.connection.send(bytes);
    // The next line logged is about this message.
    host.room.send('rpc', { name: 'Still', target: 'others' });
    assert.deepEqual(await guest.next('rpc'), { name: 'Still', from: host.room.sessionId }, String(logLine));
    assert.match(rooms.lines.slice(before).join('\n'), logLine);
  }
  assert.deepEqual(guest.unread('rpc'), []);
  assert.deepEqual(guest.unread('stream'), []);
  assert.deepEqual(guest.unread('created'), []);
  assert.equal(await rooms.health(), '200 ok');
  await guest.room.leave();
  await host.room.leave();
});

test('bad matchmaking requests get an error and the service stays up', async () => {
  const post = (body, headers = {}) => fetch(`${rooms.origin}/matchmake/joinOrCreate/race`, {
    method: 'POST', body, headers: { 'Content-Type': 'application/json', ...headers },
  });
  const big = await post(JSON.stringify({ gameVersion: 'x', playerName: 'p'.repeat(20000) }));
  assert.equal(big.status, 413);
  await rooms.logged(/refused a \d+-byte POST \/matchmake\/joinOrCreate\/race/);
  for (const body of ['{', 'null', '5', '[]', '{"gameVersion":{"a":1}}']) {
    const answer = await (await post(body)).json();
    assert.equal(typeof answer.error, 'string', body);
    assert.equal(answer.room, undefined, body);
  }
  const lobby = await fetch(`${rooms.origin}/matchmake/joinOrCreate/lobby`, { method: 'POST', body: 'null' });
  assert.equal(lobby.status, 200);
  assert.equal(await rooms.health(), '200 ok');
  const host = await join(rooms.url, 'create', 'race', { gameVersion: 'after' });
  await host.room.leave();
});

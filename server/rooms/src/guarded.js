'use strict';
// A room whose incoming frames are checked before Colyseus reads them: an oversized or
// undecodable frame is dropped with a log line instead of closing the client or the process.
const { Protocol } = require('@colyseus/core');
const { decode } = require('@colyseus/schema');
const { unpack } = require('@colyseus/msgpackr');
const limits = require('./limits');
const { log } = require('./log');

// Throws when a ROOM_DATA frame's type or msgpack body does not decode.
function checkRoomData(buffer) {
  const it = { offset: 1 };
  if (decode.stringCheck(buffer, it)) decode.string(buffer, it);
  else decode.number(buffer, it);
  if (it.offset > buffer.byteLength) throw new Error('the message type runs past the end');
  if (buffer.byteLength > it.offset) unpack(buffer.subarray(it.offset));
}

function guarded(Base) {
  return class extends Base {
    _onMessage(client, buffer) {
      if (!(buffer instanceof Uint8Array) || buffer.byteLength === 0) return;
      if (buffer.byteLength > limits.messageBytes) {
        log(`${this.roomName} ${this.roomId}: dropped a ${buffer.byteLength}-byte message from`,
          `${client.sessionId} (limit ${limits.messageBytes})`);
        return;
      }
      try {
        if (buffer[0] === Protocol.ROOM_DATA) checkRoomData(buffer);
        super._onMessage(client, buffer);
      } catch (e) {
        log(`${this.roomName} ${this.roomId}: dropped a malformed message from ${client.sessionId}:`,
          e.message);
      }
    }
  };
}

module.exports = { guarded };

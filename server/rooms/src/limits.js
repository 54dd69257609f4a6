'use strict';
// What the room service accepts from a client; anything beyond is dropped with a log line.
module.exports = Object.freeze({
  messageBytes: 64 * 1024, // one room message or stream item, whole frame
  frameBytes: 1024 * 1024, // a WebSocket frame past this closes the connection
  requestBytes: 16 * 1024, // a matchmaking request's body
  nameChars: 64, // RPC names, room names, player names, resource names
  gameVersionChars: 32,
  textBytes: 4 * 1024, // an RPC's text argument, in UTF-8
  maxViewId: 0x7fffffff,
  playersPerRoom: 2,
});

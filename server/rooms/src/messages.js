'use strict';
// Every option and room message a client sends is read here, against the limits, into a plain
// value; anything else is a MessageError whose text says what was wrong.
const limits = require('./limits');

class MessageError extends Error {}

function fail(text) {
  throw new MessageError(text);
}

function isObject(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value) && !isBytes(value);
}

function isBytes(value) {
  return value instanceof Uint8Array;
}

function chars(text) {
  return [...text].length;
}

function readName(value, what, { optional = false, max = limits.nameChars } = {}) {
  if (value === undefined && optional) return '';
  if (typeof value !== 'string') fail(`${what} must be text`);
  if (!optional && value === '') fail(`${what} must not be empty`);
  if (chars(value) > max) fail(`${what} is longer than ${max} characters`);
  return value;
}

// Join and create options: {gameVersion, name?, playerName?}; a name "" means none.
function parseJoinOptions(options) {
  if (!isObject(options)) fail('the join options must be an object');
  return {
    gameVersion: readName(options.gameVersion, 'gameVersion', { max: limits.gameVersionChars }),
    name: readName(options.name, 'the room name', { optional: true }),
    playerName: readName(options.playerName, 'playerName', { optional: true }),
  };
}

const TARGETS = new Set(['others', 'master', 'all']);

function parseRpc(message) {
  if (!isObject(message)) fail('an rpc must be an object');
  const rpc = { kind: 'rpc', name: readName(message.name, 'the rpc name') };
  if (!TARGETS.has(message.target)) fail('an rpc target must be "others", "master" or "all"');
  rpc.target = message.target;
  if (message.text !== undefined && message.bytes !== undefined) {
    fail('an rpc carries text or bytes, not both');
  }
  if (message.text !== undefined) {
    if (typeof message.text !== 'string') fail('an rpc text must be text');
    if (Buffer.byteLength(message.text) > limits.textBytes) {
      fail(`an rpc text is longer than ${limits.textBytes} bytes`);
    }
    rpc.text = message.text;
  } else if (message.bytes !== undefined) {
    if (!isBytes(message.bytes)) fail('rpc bytes must be binary');
    rpc.bytes = message.bytes;
  }
  return rpc;
}

function readViewId(value) {
  if (!Number.isInteger(value) || value < 1 || value > limits.maxViewId) {
    fail(`a view id must be a whole number from 1 to ${limits.maxViewId}`);
  }
  return value;
}

function parseCreate(message) {
  if (!isObject(message)) fail('a create must be an object');
  return {
    kind: 'create',
    resource: readName(message.resource, 'the resource name'),
    viewId: readViewId(message.viewId),
  };
}

function parseOpen(message) {
  if (!isObject(message) || typeof message.open !== 'boolean') fail('open needs {open: true|false}');
  return { kind: 'open', open: message.open };
}

// The view id big-endian in the first 4 bytes, then the item.
function parseStream(message) {
  if (!isBytes(message) || message.length < 4) fail('a stream item needs a 4-byte view id first');
  const viewId = readViewId(Buffer.from(message.buffer, message.byteOffset, 4).readUInt32BE(0));
  return { kind: 'stream', viewId, bytes: message };
}

const PARSERS = { rpc: parseRpc, create: parseCreate, open: parseOpen, stream: parseStream };

function parseRoomMessage(type, message) {
  if (typeof type !== 'string' || !Object.hasOwn(PARSERS, type)) {
    fail(`unknown message type ${JSON.stringify(type)}`);
  }
  return PARSERS[type](message);
}

module.exports = { MessageError, parseJoinOptions, parseRoomMessage };

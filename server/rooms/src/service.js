'use strict';
// The room service: an HTTP server carrying Colyseus's matchmaking and WebSocket rooms, the
// race room type, the lobby, and /health.
const http = require('node:http');
const { Server, LobbyRoom, matchMaker } = require('@colyseus/core');
const { WebSocketTransport } = require('@colyseus/ws-transport');
const limits = require('./limits');
const { guarded } = require('./guarded');
const { log } = require('./log');
const { RaceRoom } = require('./RaceRoom');

class Lobby extends guarded(LobbyRoom) {}

function listen(server, host, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

// Our requests first: /health, and a bound on every request body before Colyseus reads it.
function guardRequests(server) {
  const colyseus = server.listeners('request');
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    if (req.method === 'GET' && req.url === '/health') {
      res.writeHead(200, { 'Content-Type': 'text/plain' }).end('ok');
      return;
    }
    const declared = Number(req.headers['content-length'] || 0);
    if (declared > limits.requestBytes) {
      log(`refused a ${declared}-byte ${req.method} ${req.url.slice(0, 100)} (limit ${limits.requestBytes})`);
      res.writeHead(413, { Connection: 'close' }).end();
      req.destroy();
      return;
    }
    let received = 0;
    req.on('data', (chunk) => {
      received += chunk.length;
      if (received > limits.requestBytes && !req.destroyed) {
        log(`cut off a ${req.method} ${req.url.slice(0, 100)} past ${limits.requestBytes} bytes`);
        req.destroy();
      }
    });
    for (const listener of colyseus) listener.call(server, req, res);
  });
}

const REDIS_CONNECT_MS = 5000;

// A start with an unreachable Redis fails at once instead of waiting for it.
async function reachRedis(url) {
  const Redis = require('ioredis');
  const probe = new Redis(url, {
    lazyConnect: true, connectTimeout: REDIS_CONNECT_MS, maxRetriesPerRequest: 0, retryStrategy: () => null,
  });
  let cause;
  probe.on('error', (e) => {
    cause = e;
  });
  try {
    await probe.connect();
    await probe.ping();
  } catch (e) {
    throw new Error(`cannot reach Redis at ${url}: ${(cause || e).message}`);
  } finally {
    probe.disconnect();
  }
}

// Once running, the clients reconnect by themselves; a lost Redis is logged once, not per try.
function logRedisState(clients) {
  for (const client of clients) {
    let down = false;
    client.on('error', (e) => {
      if (!down) log(`Redis unreachable: ${e.message}; retrying`);
      down = true;
    });
    client.on('ready', () => {
      if (down) log('Redis reachable again');
      down = false;
    });
  }
}

async function shared(redisUrl) {
  if (!redisUrl) return {};
  await reachRedis(redisUrl);
  const { RedisPresence } = require('@colyseus/redis-presence');
  const { RedisDriver } = require('@colyseus/redis-driver');
  const presence = new RedisPresence(redisUrl);
  const driver = new RedisDriver(redisUrl);
  logRedisState([presence.pub, presence.sub, driver._client]);
  return { presence, driver };
}

// Starts listening; resolves to {url, stop}. With Redis, rooms live across every process on
// it, and a client joining a room on another process is sent to that process's publicAddress.
async function startService({ host, port, redisUrl, publicAddress }) {
  const rooms = await shared(redisUrl);
  const httpServer = http.createServer();
  httpServer.on('request', (req, res) => {
    if (!res.headersSent) res.writeHead(404).end();
  });
  const bound = await listen(httpServer, host, port);
  const address = `${host.includes(':') ? `[${host}]` : host}:${bound}`;
  const transport = new WebSocketTransport({ server: httpServer, maxPayload: limits.frameBytes });
  const gameServer = new Server({
    transport,
    ...rooms,
    publicAddress: redisUrl ? publicAddress || address : publicAddress,
    gracefullyShutdown: false,
    greet: false,
  });
  guardRequests(httpServer);
  gameServer.define('lobby', Lobby);
  const race = gameServer.define('race', RaceRoom).filterBy(['gameVersion', 'roomName']);
  race.enableRealtimeListing();
  // The client's option is `name`, which Colyseus keeps for the room type's own name.
  race.getFilterOptions = (options) => {
    const filter = { gameVersion: options.gameVersion };
    if (typeof options.name === 'string' && options.name !== '') filter.roomName = options.name;
    return filter;
  };
  await matchMaker.accept();
  gameServer.port = bound;
  await gameServer.registerProcessForDiscovery();
  return {
    url: `ws://${address}/`,
    stop: () => gameServer.gracefullyShutdown(false),
  };
}

module.exports = { startService };

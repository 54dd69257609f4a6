'use strict';
// The real room service in a child process on a loopback port of its own, and colyseus.js
// clients with an inbox that waits for messages in the order they arrive.
const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const { Client } = require('colyseus.js');

const INDEX = path.join(__dirname, '..', 'index.js');
const WAIT_MS = 5000; // only a bound on a hang: every wait ends as soon as its event arrives

function within(promise, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no ${what} within ${WAIT_MS} ms`)), WAIT_MS);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Resolves to {url, health(), logged(regex), stop()} once the service prints its address.
async function startRooms(args = []) {
  const child = spawn(process.execPath, [INDEX, '--listen', '127.0.0.1:0', ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const lines = [];
  const waiters = [];
  readline.createInterface({ input: child.stderr }).on('line', (line) => {
    lines.push(line);
    for (const w of waiters.filter((x) => x.pattern.test(line))) {
      waiters.splice(waiters.indexOf(w), 1);
      w.resolve(line);
    }
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const url = await within(new Promise((resolve, reject) => {
    readline.createInterface({ input: child.stdout }).once('line', (line) => {
      const match = /^listening (ws:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (match) resolve(match[1]);
      else reject(new Error(`unexpected first line: ${line}`));
    });
    exited.then(({ code }) => reject(new Error(`the service exited with ${code}: ${lines.join('\n')}`)));
  }), 'listening line');
  const origin = url.replace(/^ws/, 'http').replace(/\/$/, '');
  return {
    url,
    origin,
    lines,
    async health() {
      const res = await fetch(`${origin}/health`);
      return `${res.status} ${await res.text()}`;
    },
    // The first log line, already written or still to come, that matches.
    logged(pattern) {
      const seen = lines.find((l) => pattern.test(l));
      if (seen) return Promise.resolve(seen);
      return within(new Promise((resolve) => waiters.push({ pattern, resolve })), `log line ${pattern}`);
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      return within(exited, 'exit after SIGTERM');
    },
  };
}

// Every message a room receives, in order; next(type) takes the oldest unread one of that type.
function inbox(room) {
  const queue = [];
  const waiters = [];
  const deliver = () => {
    for (let i = 0; i < waiters.length; i += 1) {
      const at = queue.findIndex((m) => waiters[i].types.includes(m.type));
      if (at !== -1) {
        waiters[i].resolve(queue.splice(at, 1)[0]);
        waiters.splice(i, 1);
        i -= 1;
      }
    }
  };
  room.onMessage('*', (type, message) => {
    queue.push({ type, message });
    deliver();
  });
  const left = new Promise((resolve) => room.onLeave((code) => resolve(code)));
  const errors = [];
  room.onError((code, message) => errors.push({ code, message }));
  return {
    room,
    errors,
    left: () => within(left, 'leave'),
    next(type) {
      return this.nextOf(type).then((m) => m.message);
    },
    // The oldest unread message of any of the types, as {type, message}.
    nextOf(...types) {
      const promise = new Promise((resolve) => waiters.push({ types, resolve }));
      deliver();
      return within(promise, `${types.map((t) => `"${t}"`).join(' or ')} message`);
    },
    unread: (type) => queue.filter((m) => m.type === type).map((m) => m.message),
  };
}

async function join(url, method, roomType, options) {
  const room = await new Client(url)[method](roomType, options);
  return inbox(room);
}

// The matchmaking error text of a refused join or create.
async function refusal(promise) {
  try {
    const got = await promise;
    got.room.leave();
  } catch (e) {
    return e.message;
  }
  throw new Error('expected a refusal');
}

module.exports = { startRooms, inbox, join, refusal, within };

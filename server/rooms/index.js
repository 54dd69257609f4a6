#!/usr/bin/env node
'use strict';
// Trambolt's room service. Prints `listening ws://HOST:PORT/` once it listens; SIGTERM or
// SIGINT stops it after the rooms are closed.
const { parseCommandLine } = require('./src/commandLine');
const { log, setLogFile } = require('./src/log');

async function main() {
  let options;
  try {
    options = parseCommandLine(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`rooms: ${e.message}\n`);
    process.exit(2);
  }
  if (options.help) {
    process.stdout.write(`${options.help}\n`);
    return;
  }
  if (options.logFile) setLogFile(options.logFile);
  process.on('unhandledRejection', (e) => log('unhandled:', (e && e.stack) || e));
  const { startService } = require('./src/service');
  const service = await startService(options);
  let stopping = false;
  const stop = async (signal) => {
    if (stopping) return;
    stopping = true;
    log(`${signal}: closing the rooms`);
    await service.stop();
    process.exit(0);
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  log(`listening on ${service.url}${options.redisUrl ? ' with rooms shared on Redis' : ''}`);
  process.stdout.write(`listening ${service.url}\n`);
}

main().catch((e) => {
  const hint = e.code === 'MODULE_NOT_FOUND' ? ' (its npm packages: run scripts/install-deps.sh)' : '';
  log('cannot start:', `${e.message.split('\n')[0]}${hint}`);
  process.exit(1);
});

'use strict';
// The service's command line; a bad one is an error message, not a start.
const USAGE = `usage: node index.js [--listen HOST:PORT] [--redis URL] [--public-address HOST:PORT] [--log FILE]
  --listen HOST:PORT        where to listen (default 127.0.0.1:2567; port 0 picks a free one)
  --redis URL               share rooms with every process on this Redis (redis://HOST:PORT/)
  --public-address HOST:PORT  how clients reach this process when rooms are shared
                            (default: the address it listens on)
  --log FILE                append log lines to FILE instead of stderr`;

function parseHostPort(text, option) {
  const match = /^(\[[0-9a-fA-F:.]+\]|[A-Za-z0-9.-]+):([0-9]{1,5})$/.exec(text);
  if (!match || Number(match[2]) > 65535) throw new Error(`${option} needs HOST:PORT, got "${text}"`);
  return { host: match[1].replace(/^\[|\]$/g, ''), port: Number(match[2]) };
}

function parseCommandLine(args) {
  const options = { host: '127.0.0.1', port: 2567, redisUrl: '', publicAddress: '', logFile: '' };
  for (let i = 0; i < args.length; i += 1) {
    const option = args[i];
    if (option === '--help') return { help: USAGE };
    const value = args[i + 1];
    if (!['--listen', '--redis', '--public-address', '--log'].includes(option)) {
      throw new Error(`unknown option "${option}"\n${USAGE}`);
    }
    if (value === undefined) throw new Error(`${option} needs a value\n${USAGE}`);
    i += 1;
    if (option === '--listen') Object.assign(options, parseHostPort(value, option));
    if (option === '--public-address') {
      parseHostPort(value, option);
      options.publicAddress = value;
    }
    if (option === '--redis') {
      if (!/^rediss?:\/\/./.test(value)) throw new Error(`--redis needs a redis:// URL, got "${value}"`);
      options.redisUrl = value;
    }
    if (option === '--log') options.logFile = value;
  }
  // Other processes send clients to this address: a wildcard one reaches nobody.
  if (options.redisUrl && !options.publicAddress && ['0.0.0.0', '::'].includes(options.host)) {
    throw new Error(`with --redis and --listen ${options.host} give --public-address HOST:PORT`);
  }
  return options;
}

module.exports = { parseCommandLine };

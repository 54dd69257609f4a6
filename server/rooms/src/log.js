'use strict';
// One line per event, on stderr or appended to the log file; stdout carries only the
// "listening" line. Logging never throws: a lost line is better than a lost room.
const fs = require('node:fs');

let fd = null;

function setLogFile(path) {
  fd = fs.openSync(path, 'a');
}

function log(...parts) {
  const line = `rooms: ${parts.join(' ')}\n`;
  try {
    // stderr through its stream: written straight to a pipe it could fail with EAGAIN.
    if (fd === null) process.stderr.write(line);
    else fs.writeSync(fd, line);
  } catch {
    // nowhere left to say it
  }
}

module.exports = { log, setLogFile };

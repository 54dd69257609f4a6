'use strict';
// One line per event, on stderr or appended to the log file; stdout carries only the
// "listening" line.
const fs = require('node:fs');

let fd = 2;

function setLogFile(path) {
  fd = fs.openSync(path, 'a');
}

function log(...parts) {
  fs.writeSync(fd, `rooms: ${parts.join(' ')}\n`);
}

module.exports = { log, setLogFile };

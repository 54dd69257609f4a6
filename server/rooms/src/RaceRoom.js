'use strict';
// The two-player race room: the first client is the master; RPCs, network creations and stream
// items are relayed between the two; the master alone opens or closes the room.
const { Room, ServerError, ErrorCode, updateLobby } = require('@colyseus/core');
const limits = require('./limits');
const { guarded } = require('./guarded');
const { log } = require('./log');
const { MessageError, parseJoinOptions, parseRoomMessage } = require('./messages');

// A room name is claimed in the presence, which every process shares; the claim lapses on its
// own if a process dies holding it.
const NAME_CLAIM_SECONDS = 60;

function refuse(error) {
  if (error instanceof MessageError) throw new ServerError(ErrorCode.INVALID_PAYLOAD, error.message);
  throw error;
}

class RaceRoom extends guarded(Room) {
  // Runs before any matching, so a bad option never reaches a filter or a room.
  static async onAuth(_token, options) {
    try {
      parseJoinOptions(options);
    } catch (e) {
      refuse(e);
    }
    return true;
  }

  async onCreate(options) {
    const { gameVersion, name } = parseJoinOptions(options);
    this.maxClients = limits.playersPerRoom;
    this.gameVersion = gameVersion;
    this.label = name || this.roomId;
    this.masterId = null;
    this.members = new Set(); // the session ids told to the others
    await this.claimName();
    // Joining by name matches this field, also for a name the service chose.
    this.listing.roomName = this.label;
    await this.setMetadata({ name: this.label, gameVersion, open: true });
    this.onMessage('*', (client, type, message) => this.receive(client, type, message));
  }

  nameKey() {
    return `race:name:${JSON.stringify([this.gameVersion, this.label])}`;
  }

  async claimName() {
    const key = this.nameKey();
    if ((await this.presence.incr(key)) !== 1) {
      throw new ServerError(ErrorCode.MATCHMAKE_UNHANDLED, `a room named "${this.label}" already exists`);
    }
    await this.presence.expire(key, NAME_CLAIM_SECONDS);
    this.claimTimer = setInterval(() => this.presence.expire(key, NAME_CLAIM_SECONDS),
      (NAME_CLAIM_SECONDS * 1000) / 3);
    this.claimTimer.unref();
  }

  onJoin(client, options) {
    const { gameVersion, playerName } = parseJoinOptions(options);
    if (gameVersion !== this.gameVersion) {
      throw new ServerError(ErrorCode.MATCHMAKE_INVALID_CRITERIA, 'this room is for another game version');
    }
    if (this.masterId === null) this.masterId = client.sessionId;
    this.members.add(client.sessionId);
    this.broadcast('joined', {
      sessionId: client.sessionId,
      playerName,
      master: this.masterId,
      playerCount: this.clients.length,
    });
  }

  onLeave(client) {
    if (!this.members.delete(client.sessionId)) return;
    this.broadcast('left', { sessionId: client.sessionId, playerCount: this.clients.length },
      { except: client });
    // The race belongs to the master: without it the room ends.
    if (client.sessionId === this.masterId) this.disconnect();
  }

  onDispose() {
    clearInterval(this.claimTimer);
    if (this.claimTimer) return this.presence.del(this.nameKey());
    return undefined;
  }

  receive(client, type, message) {
    let parsed;
    try {
      parsed = parseRoomMessage(type, message);
    } catch (e) {
      if (!(e instanceof MessageError)) throw e;
      this.drop(client, e.message);
      return;
    }
    Promise.resolve(HANDLERS[parsed.kind].call(this, client, parsed)).catch((e) =>
      log(`race ${this.roomId}: ${parsed.kind} from ${client.sessionId} failed: ${e.message}`));
  }

  drop(client, why) {
    log(`race ${this.roomId}: dropped a message from ${client.sessionId}: ${why}`);
    client.error(ErrorCode.INVALID_PAYLOAD, why);
  }

  relayRpc(client, { name, target, text, bytes }) {
    const relayed = { name, from: client.sessionId };
    if (text !== undefined) relayed.text = text;
    if (bytes !== undefined) relayed.bytes = bytes;
    for (const other of this.clients) {
      const wanted = target === 'all' ||
        (target === 'others' && other !== client) ||
        (target === 'master' && other.sessionId === this.masterId);
      if (wanted) other.send('rpc', relayed);
    }
  }

  relayCreate(client, { resource, viewId }) {
    this.broadcast('created', { resource, viewId, owner: client.sessionId });
  }

  async setOpen(client, { open }) {
    if (client.sessionId !== this.masterId) {
      this.drop(client, 'only the master opens or closes the room');
      return;
    }
    await this.setMetadata({ open });
    if (!open) await this.lock();
    else if (this.clients.length < this.maxClients) await this.unlock();
    else this._lockedExplicitly = false; // full: Colyseus unlocks it when someone leaves
    updateLobby(this);
  }

  relayStream(client, { bytes }) {
    for (const other of this.clients) {
      if (other !== client) other.sendBytes('stream', bytes);
    }
  }
}

const HANDLERS = {
  rpc: RaceRoom.prototype.relayRpc,
  create: RaceRoom.prototype.relayCreate,
  open: RaceRoom.prototype.setOpen,
  stream: RaceRoom.prototype.relayStream,
};

module.exports = { RaceRoom };

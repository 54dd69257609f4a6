// The social sandbox's dialog pages in a real headless Chromium, driven as a person would:
// the real trambolt-server on an ephemeral port with a seed and state of its own, and a tiny
// loopback HTTP server standing in for the game that the pages redirect to.
//   TRAMBOLT_SERVER      the server program (required)
//   TRAMBOLT_SOCIAL_SEED the seed file to copy (required)
//   SOCIAL_PAGES_SHOTS   a folder: screenshots of each page, desktop and phone sized
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const APP = '1000000000001';
const CHROMIUM = process.env.TRAMBOLT_CHROMIUM || '/usr/bin/chromium';
const SHOTS = process.env.SOCIAL_PAGES_SHOTS || '';

let dir;
let server;
let social;  // http://127.0.0.1:PORT/social/
let game;
let gameBase;  // http://127.0.0.1:PORT/
let browser;

function startServer() {
  const seed = path.join(dir, 'social_users.json');
  fs.copyFileSync(process.env.TRAMBOLT_SOCIAL_SEED, seed);
  server = spawn(process.env.TRAMBOLT_SERVER, [
    '--listen', '127.0.0.1:0', '--threads', '2', '--geocode-data', 'off', '--rate-limit', 'off',
    '--db', `sqlite:${path.join(dir, 'scores.sqlite')}`, '--social-users', seed,
    '--social-db', path.join(dir, 'social.sqlite'),
  ], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the server printed no address')), 10000);
    server.once('exit', (code) => reject(new Error(`the server exited with ${code}`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /^listening (http:\/\/127\.0\.0\.1:\d+\/)/m.exec(out);
      if (match) {
        clearTimeout(timer);
        resolve(`${match[1]}social/`);
      }
    });
  });
}

// The game's side of the redirect: it only says so, as the game's listener does.
function startGame() {
  game = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end('<!DOCTYPE html><p>You can go back to the game now.</p>');
  });
  return new Promise((resolve) => {
    game.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${game.address().port}/`));
  });
}

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'trambolt-social-pages-'));
  social = await startServer();
  gameBase = await startGame();
  const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: asRoot ? ['--no-sandbox'] : [],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (game) game.close();
  if (server && server.exitCode === null) {
    const exited = new Promise((resolve) => server.once('exit', resolve));
    server.kill('SIGTERM');
    await exited;
  }
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

function pkce() {
  const verifier = crypto.randomBytes(32).toString('base64url');
  const challenge = crypto.createHash('sha256').update(verifier).digest('base64url');
  return { verifier, challenge };
}

function dialog(name, fields) {
  return `${social}dialog/${name}?${new URLSearchParams(fields)}`;
}

function loginAddress(state, challenge, redirect) {
  return dialog('oauth', {
    client_id: APP, redirect_uri: redirect, state, response_type: 'code',
    scope: 'public_profile,user_friends,email', code_challenge: challenge,
    code_challenge_method: 'S256',
  });
}

async function newPage() {
  const context = await browser.newContext({ viewport: { width: 1024, height: 760 } });
  const page = await context.newPage();
  page.setDefaultTimeout(10000);
  return page;
}

// Screenshots of what the page shows now, when asked for.
async function shoot(page, name) {
  if (!SHOTS) return;
  fs.mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, `${name}-desktop.png`), fullPage: true });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.screenshot({ path: path.join(SHOTS, `${name}-phone.png`), fullPage: true });
  await page.setViewportSize({ width: 1024, height: 760 });
}

// Clicks and waits for the browser to land on the game's address; its query, decoded.
async function clickToGame(page, button) {
  await Promise.all([page.waitForURL((url) => url.href.startsWith(gameBase)), button.click()]);
  await assert.doesNotReject(page.getByText('You can go back to the game now.').waitFor());
  return new URL(page.url());
}

async function logIn(page, name) {
  await page.getByRole('heading', { name: 'Log in to continue' }).waitFor();
  await page.locator('li', { hasText: name }).getByRole('button', { name: 'Log in' }).click();
}

test('a person logs in, continues, and the code brings a token for them', async () => {
  const page = await newPage();
  const { verifier, challenge } = pkce();
  const redirect = `${gameBase}login`;
  await page.goto(loginAddress('s-1', challenge, redirect));
  for (const name of ['Ann Lee', 'Bo Nguyen Van', 'Chloé Martin', 'Gus Park'])
    await page.getByText(name).waitFor();
  await shoot(page, 'login');
  await logIn(page, 'Ann Lee');
  await page.getByText('Trambolt would like to access your public profile, friend list and ' +
    'email address.').waitFor();
  await shoot(page, 'consent');
  const landed = await clickToGame(page, page.getByRole('button', { name: 'Continue as Ann' }));
  assert.equal(landed.pathname, '/login');
  assert.equal(landed.searchParams.get('state'), 's-1');
  const code = landed.searchParams.get('code');
  assert.ok(code);

  const exchanged = await fetch(`${social}oauth/access_token`, {
    method: 'POST',
    body: new URLSearchParams({ client_id: APP, redirect_uri: redirect, code, code_verifier: verifier }),
  });
  assert.equal(exchanged.status, 200);
  const token = (await exchanged.json()).access_token;
  const me = await fetch(`${social}me?fields=first_name`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  assert.deepEqual(await me.json(), { first_name: 'Ann', id: '1001' });
  await page.context().close();
});

test('a person cancels the login', async () => {
  const page = await newPage();
  await page.goto(loginAddress('s-2', pkce().challenge, `${gameBase}login`));
  const landed = await clickToGame(page, page.getByRole('button', { name: 'Cancel' }));
  assert.equal(landed.searchParams.get('error'), 'access_denied');
  assert.equal(landed.searchParams.get('error_reason'), 'user_denied');
  assert.equal(landed.searchParams.get('state'), 's-2');
  assert.equal(landed.searchParams.get('code'), null);
  await page.context().close();
});

test('a person shares with Post, then cancels a second share', async () => {
  const page = await newPage();
  const address = dialog('share', {
    app_id: APP, href: 'https://example.org/trambolt', title: 'Quenbury',
    description: 'I ran 5200 metres. Can you beat that?',
    picture: 'https://example.org/icon.png', redirect_uri: `${gameBase}share`,
  });
  await page.goto(address);
  await logIn(page, 'Bo Nguyen Van');
  await page.getByText('I ran 5200 metres. Can you beat that?').waitFor();
  await page.getByPlaceholder('Say something about this...').fill('Beat me if you can');
  await shoot(page, 'share');
  const posted = await clickToGame(page, page.getByRole('button', { name: 'Post' }));
  assert.match(posted.searchParams.get('post_id'), /^1002_\d+$/);

  await page.goto(address);  // the session remembers Bo: straight to the dialog
  const cancelled = await clickToGame(page, page.getByRole('button', { name: 'Cancel' }));
  assert.equal(cancelled.searchParams.get('error_code'), '4201');
  assert.equal(cancelled.searchParams.get('error_message'), 'User canceled the Dialog flow');
  assert.equal(cancelled.searchParams.get('post_id'), null);
  await page.context().close();
});

test('a person invites three friends', async () => {
  const page = await newPage();
  await page.goto(dialog('apprequests', {
    app_id: APP, message: 'This game is awesome, join me.', title: 'Invite your friends',
    data: '', max_recipients: '100', redirect_uri: `${gameBase}invite`,
  }));
  await logIn(page, 'Ann Lee');
  await page.getByRole('heading', { name: 'Invite your friends' }).waitFor();
  const boxes = page.getByRole('checkbox');
  assert.equal(await boxes.count(), 4);
  for (let i = 0; i < 3; ++i) await boxes.nth(i).check();
  await shoot(page, 'invite');
  const sent = await clickToGame(page, page.getByRole('button', { name: 'Send' }));
  assert.match(sent.searchParams.get('request'), /^\d+$/);
  assert.deepEqual([0, 1, 2, 3].map((i) => sent.searchParams.get(`to[${i}]`)),
    ['1002', '1003', '1004', null]);
  await page.context().close();
});

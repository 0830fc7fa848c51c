// The browser build's start script (web/pre.js), run by node against a stand-in for the page
// and for Emscripten's runtime: which settings of the address reach the game, and how the save
// folder's copies to IndexedDB follow the commits.
//   node --test tests/page/start-script.test.mjs
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import vm from 'node:vm';

const script = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../../web/pre.js'), 'utf8');

// Runs the script as the page would, then its preRun; returns what the game would see.
function start(search, {loadError = null, navigator = undefined} = {}) {
  const warnings = [];
  const errors = [];
  const syncs = [];
  const dependencies = new Set();
  const page = {
    Module: {},
    ENV: {},
    location: {search},
    URL,
    URLSearchParams,
    console: {warn: (line) => warnings.push(line), error: (line) => errors.push(line), log() {}},
    FS: {
      mkdir() {},
      mount() {},
      // Each copy waits until the test ends it: syncs[i](error).
      syncfs(populate, done) {
        if (populate) return done(loadError);
        syncs.push(done);
      },
    },
    IDBFS: {},
    navigator,
    addRunDependency: (name) => dependencies.add(name),
    removeRunDependency: (name) => dependencies.delete(name),
  };
  vm.runInNewContext(script, page);
  page.Module.preRun.forEach((run) => run());
  return {Module: page.Module, ENV: page.ENV, warnings, errors, syncs, dependencies};
}

test('the settings of the address that fit reach the game, the rest are ignored with a warning', () => {
  const cases = [
    // [query, environment wanted, arguments beyond the folders wanted, warnings]
    ['', {}, [], 0],
    ['?remoteConfigUrl=https://config.example/v1?k=1', {REXRIFLES_REMOTE_CONFIG_URL: 'https://config.example/v1?k=1'}, [], 0],
    ['?remoteConfigUrl=http://127.0.0.1:8732/cfg', {REXRIFLES_REMOTE_CONFIG_URL: 'http://127.0.0.1:8732/cfg'}, [], 0],
    ['?remoteConfigUrl=javascript:alert(1)', {}, [], 1],
    ['?remoteConfigUrl=file:///etc/passwd', {}, [], 1],
    ['?remoteConfigUrl=not%20an%20address', {}, [], 1],
    ['?adFillDelay=0.2', {REXRIFLES_AD_FILL_DELAY: '0.2'}, [], 0],
    ['?adFillDelay=3', {REXRIFLES_AD_FILL_DELAY: '3'}, [], 0],
    ['?adFillDelay=-1', {}, [], 1],
    ['?adFillDelay=1e9', {}, [], 1],
    ['?adFillDelay=0.5;rm', {}, [], 1],
    ['?adFillDelay=', {}, [], 1],
    ['?lang=ChineseSimplified', {}, ['--lang', 'ChineseSimplified'], 0],
    ['?lang=--data-dir', {}, [], 1],
    ['?lang=../../x', {}, [], 1],
    ['?sdkKey=secret&REXRIFLES_SDK_KEY=secret&dataDir=/x', {}, [], 0],
  ];
  for (const [query, environment, extra, warned] of cases) {
    const run = start(query);
    assert.deepEqual({...run.ENV}, environment, query);
    assert.deepEqual([...run.Module.arguments], ['--data-dir', '/rexrifles', '--assets', '/assets', ...extra], query);
    assert.equal(run.warnings.length, warned, `${query}: ${run.warnings}`);
  }
});

test('the game starts only once the kept save is read back, and also when it cannot be', () => {
  for (const loadError of [null, 'IndexedDB is not available']) {
    const run = start('', {loadError});
    assert.equal(run.dependencies.size, 0, String(loadError));
    assert.equal(run.errors.length, loadError ? 1 : 0, String(loadError));
  }
});

test('the save belongs to this page only while no other tab holds it', () => {
  const tabs = new Set();
  // Web Locks as the browser keeps them: the first tab gets the lock, a second gets none.
  const locks = {
    request(name, options, granted) {
      assert.equal(options.ifAvailable, true);
      if (tabs.has(name)) return granted(null);
      tabs.add(name);
      return granted({name});
    },
  };
  const first = start('', {navigator: {locks}});
  const second = start('', {navigator: {locks}});
  assert.equal(first.Module.rexSave.held, true);
  assert.equal(second.Module.rexSave.held, false);
  assert.equal(second.dependencies.size, 0, 'the second tab starts, to say the save is in use');
  // Without Web Locks the page plays unguarded rather than not at all.
  assert.equal(start('', {navigator: {}}).Module.rexSave.held, true);
  assert.equal(start('').Module.rexSave.held, true);
});

test('a commit starts a copy; commits during it are copied by one more, after it', () => {
  const {Module, syncs} = start('');
  const save = Module.rexSave;
  assert.equal(save.busy(), false);
  save.persist();
  assert.equal(syncs.length, 1);
  save.persist();
  save.persist();
  assert.equal(syncs.length, 1, 'one copy at a time');
  assert.equal(save.busy(), true);
  syncs[0](null);
  assert.equal(syncs.length, 2, 'the commits made meanwhile are copied next');
  assert.equal(save.synced, 1);
  assert.equal(save.busy(), true);
  syncs[1](null);
  assert.equal(syncs.length, 2, 'nothing is left to copy');
  assert.equal(save.synced, 2);
  assert.equal(save.busy(), false);
});

test('a copy that fails is said in the console and the next commit copies again', () => {
  const run = start('');
  const save = run.Module.rexSave;
  save.persist();
  run.syncs[0]('QuotaExceededError');
  assert.equal(run.errors.length, 1);
  assert.equal(save.synced, 0);
  assert.equal(save.busy(), false);
  save.persist();
  assert.equal(run.syncs.length, 2);
  run.syncs[1](null);
  assert.equal(save.synced, 1);
});

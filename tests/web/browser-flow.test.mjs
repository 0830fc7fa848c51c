// The browser build played from a fresh install the way a player plays it on a phone: the tutorial,
// two battles and their wheels, a purchase, a drag, a merge, then the main screen and a reload.
// Each step goes on from where the last left the game, so after a failure the rest are skipped.
//
//   REX_WEB_BUILD     the folder `make web` made (default build-web/ in the checkout)
//   REX_WEB_PAGE      the page in it (default index.html)
//   REX_WEB_TEST_OUT  where the figures, the main screen's picture and a failed step's picture go
//                     (default build-web-test/ in the checkout)
//   REX_GAME          the native game, which writes the save of the full-size battle (default
//                     build/rexrifles in the checkout; without it that battle is skipped)
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { GamePage, launchChromium } from './lib/game-page.mjs';
import { BARE_GRASS, BUTTONS, LABELS, cellPoint } from './lib/layout.mjs';
import { cropDistance } from './lib/picture.mjs';
import { serveFolder } from './lib/server.mjs';
import { frameFigures, sizeFigures } from './lib/figures.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const buildDir = process.env.REX_WEB_BUILD || join(root, 'build-web');
const pageName = process.env.REX_WEB_PAGE || 'index.html';
const outDir = process.env.REX_WEB_TEST_OUT || join(root, 'build-web-test');
const nativeGame = process.env.REX_GAME || join(root, 'build/rexrifles');

// The whole first load (page, script, wasm, packed assets) must fit a phone's patience on a slow line.
const DOWNLOAD_BUDGET_BYTES = 10_000_000;
// Two pictures of one label in one browser differ by far less than a digit does.
const SAME_LABEL = 4;

let server;
let browser;
let game;
let broken = false;
const battleFrames = [];
const fullBattleFrames = [];
const figures = {};

before(async () => {
    assert.ok(existsSync(join(buildDir, pageName)), `no ${join(buildDir, pageName)}: run make web first`);
    mkdirSync(outDir, { recursive: true });
    server = await serveFolder(buildDir);
    browser = await launchChromium();
    figures.browser = `chromium ${browser.version()}`;
});

after(async () => {
    await browser?.close();
    server?.stop();
    if (battleFrames.length > 0) Object.assign(figures, frameFigures(battleFrames));
    if (fullBattleFrames.length > 0) figures.fullBattle = frameFigures(fullBattleFrames);
    writeFileSync(join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
});

// A step drives the game on; a failed one leaves it where the next cannot start, so the rest are
// skipped. A check only looks, and the steps after it go on whatever it found.
function step(name, body, { drives = true } = {}) {
    test(name, async (t) => {
        if (broken && drives) return t.skip('an earlier step failed');
        try {
            await body();
        } catch (error) {
            broken ||= drives;
            await game?.screenshot(join(outDir, 'failed-step.png')).catch(() => {});
            throw error;
        }
    });
}

// Polls the page until `ready(picture)` holds; fails naming `what` and the screen it saw instead.
async function until(what, seconds, ready) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
        const picture = await game.look();
        if (await ready(picture)) return;
        if (Date.now() > end) throw new Error(`${what}: not after ${seconds} s (the page shows: ${picture.screens()})`);
        await sleep(250);
    }
}

// Taps `point` until screen `name` has gone: a button can show a moment before it takes a tap.
async function tapAway(point, name, seconds) {
    await until(`a tap at ${point} closes the ${name} screen`, seconds, async (picture) => {
        if (picture.mismatches(name).length > 0) return true;
        await game.tap(point);
        return false;
    });
}

// An interstitial may follow the wheel or a start (the odds are remote config's); the player closes
// it with its close button once the countdown is out. Waits for screen `next` behind it.
async function closeAnyAdThenWaitFor(next, seconds) {
    const shown = (name) => (picture) => picture.mismatches(name).length === 0;
    await until(`the ${next} screen or an ad`, seconds, (p) => shown(next)(p) || shown('ad')(p));
    if (shown('ad')(await game.look())) await tapAway(BUTTONS.adClose, 'ad', 15);
    return game.waitFor(next, 10);
}

// FIGHT, then the battle until the wheel opens, its frames timed into `frames`.
async function fight(frames = battleFrames) {
    await game.tap(BUTTONS.fight);
    await game.waitFor('battle', 10);
    await game.startFrameClock();
    // Seldom looks: each screenshot costs the page a frame.
    await game.waitFor('wheel', 60, 1000);
    frames.push(...(await game.stopFrameClock()));
}

// COLLECT on the wheel, then screen `next`.
async function collect(next) {
    await tapAway(BUTTONS.collect, 'wheel', 10);
    return closeAnyAdThenWaitFor(next, 15);
}

let coinsAtStart;

// The page's sound, as the browser has it: one state per context, 'running' when it can be heard.
const soundRuns = (states) => states.length > 0 && states.every((state) => state === 'running');

step('the page loads and the tutorial appears, its sound held back until a tap', async () => {
    game = await GamePage.open(browser, server.url + pageName);
    await game.ready(90);
    await game.recordVibrations();
    const states = await game.soundStates();
    assert.ok(states.length > 0 && !states.includes('running'), `the sound before any tap: ${states}`);
    const tutorial = await game.waitFor('tutorial', 90);
    assert.ok(tutorial.hasUnitOn(12), 'the first dinosaur stands on player cell 12');
    coinsAtStart = tutorial.crop(LABELS.coins);
});

step('the first load downloads at most 10 MB, with no console error', async () => {
    const files = await game.downloaded();
    Object.assign(figures, sizeFigures(files, (url) => basename(new URL(url).pathname)));
    assert.deepEqual(game.errors, []);
    assert.ok(
        figures.downloadBytes <= DOWNLOAD_BUDGET_BYTES,
        `${figures.downloadBytes} bytes downloaded: ${JSON.stringify(figures.downloadFiles)}`,
    );
}, { drives: false });

// Chromium starts a held-back sound by itself when the game plays one after a gesture, so the first
// tap is on bare grass, where no sound follows: only the page's own unlock can start it there.
step('the first tap, on bare grass, starts the sound', async () => {
    await game.tap(BARE_GRASS);
    let states;
    const end = Date.now() + 5000;
    while (!soundRuns((states = await game.soundStates())) && Date.now() < end) await sleep(100);
    assert.ok(soundRuns(states), `the sound after the first tap: ${states}`);
    await game.waitFor('tutorial', 1);
}, { drives: false });

step('a tap on FIGHT starts the battle and the wheel opens when it is won', fight);

step('COLLECT pays: the soldier the tutorial offers next costs 100 and can be bought', async () => {
    const offer = await collect('buySoldier');
    assert.ok(cropDistance(offer.crop(LABELS.coins), coinsAtStart) > SAME_LABEL, 'the coin counter changed');
    await game.tap(BUTTONS.buySoldier);
    await until('the bought soldier on player cell 11', 5, (p) => p.hasUnitOn(11));
});

// The phone's default buzz, felt as the held unit lights up a cell.
const CELL_BUZZ_MS = 40;
let dragBuzzes;

step('a drag with the touchscreen moves a unit', async () => {
    await game.takeVibrations();
    await game.drag(cellPoint(12), cellPoint(2));
    await until('the dinosaur moved from cell 12 to cell 2', 5, (p) => p.hasUnitOn(2) && !p.hasUnitOn(12));
    dragBuzzes = await game.takeVibrations();
});

step('the phone buzzed in the drag for each cell the unit lit: the one it left, 7 on the way, 2', async () => {
    assert.deepEqual(dragBuzzes, [CELL_BUZZ_MS, CELL_BUZZ_MS, CELL_BUZZ_MS]);
}, { drives: false });

step('the tutorial plays on: a second battle, a dinosaur bought and merged, the new unit shown', async () => {
    await game.waitFor('tutorial', 5);
    await fight();
    await collect('buyDinosaur');
    await game.tap(BUTTONS.buyDinosaur);
    await until('the bought dinosaur on player cell 1', 5, (p) => p.hasUnitOn(1));
    await game.drag(cellPoint(1), cellPoint(2));
    await game.waitFor('unlock', 5);
    await tapAway(BUTTONS.unlockOk, 'unlock', 10);
});

let mainScreen;

step("a screenshot's pixels show the main screen, the raptor and the soldier on their cells", async () => {
    mainScreen = await game.waitFor('main', 10);
    assert.ok(mainScreen.hasUnitOn(2) && mainScreen.hasUnitOn(11) && !mainScreen.hasUnitOn(1));
    await game.screenshot(join(outDir, 'main.png'));
});

step('a reload brings back the level and the coins', async () => {
    await game.reloadWhenSaved(10);
    await game.ready(90);
    // Behind the boot screen, a start that lost the save shows the tutorial instead.
    const again = await closeAnyAdThenWaitFor('main', 15);
    for (const [label, box] of Object.entries(LABELS)) {
        const distance = cropDistance(again.crop(box), mainScreen.crop(box));
        assert.ok(distance <= SAME_LABEL, `the ${label} label differs after the reload by ${distance.toFixed(1)}`);
    }
    assert.ok(again.hasUnitOn(2) && again.hasUnitOn(11), 'the units are back on their cells');
});

step('nothing went wrong on the console while playing', async () => {
    assert.deepEqual(game.errors, []);
}, { drives: false });

// The save a player deep into the game has, written by the native game from full-army.rexs: the
// files of its data folder that make the save.
function nativeSave() {
    const folder = mkdtempSync(join(tmpdir(), 'rex-full-army-'));
    try {
        const run = spawnSync(
            nativeGame,
            ['--headless', '--seed', '7', '--data-dir', folder, '--assets', join(root, 'assets'), '--script', join(here, 'full-army.rexs')],
            { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', ALSOFT_DRIVERS: 'null' }, encoding: 'utf8' },
        );
        assert.equal(run.status, 0, `${nativeGame} could not write the save: ${run.stderr}${run.stdout}`);
        const files = readdirSync(folder).filter((name) => name.startsWith('save.db'));
        return Object.fromEntries(files.map((name) => [name, readFileSync(join(folder, name))]));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
}

test('a full-size battle in the browser: 15 against 15 at level 45, from a kept save, its frames timed', async (t) => {
    if (!existsSync(nativeGame)) return t.skip(`no ${nativeGame} to write the save (make test builds it)`);
    await game?.close();
    game = await GamePage.open(browser, server.url + pageName, nativeSave());
    await game.ready(90);
    const board = await closeAnyAdThenWaitFor('main', 30);
    // The units behind stand on the rings of the rows in front; the front row's rings show.
    for (let cell = 10; cell < 15; cell++) assert.ok(board.hasUnitOn(cell), `no unit on player cell ${cell}`);
    await fight(fullBattleFrames);
    assert.deepEqual(game.errors, []);
});

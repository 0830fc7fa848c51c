// The game's page in Debian's headless chromium at a phone's viewport, driven the way a thumb
// drives it: real touch events at the widgets' places on the canvas, and what the player sees
// read back from screenshots. It also keeps what the page said on its console and what it downloaded.
import { writeFileSync } from 'node:fs';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';
import { Picture, gameArea, toPage } from './picture.mjs';

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const CHROMIUM = process.env.REX_CHROMIUM || '/usr/bin/chromium';
const DRAG_STEPS = 12;
const POLL_MS = 250;

// No GPU here: WebGL runs on SwiftShader, which chromium allows only when asked to. Sound waits
// for the first gesture as on a phone: headless chromium otherwise lets any page play at once, and
// its `user-gesture-required` policy holds back only cross-origin frames, not the page itself.
export function launchChromium() {
    return chromium.launch({
        executablePath: CHROMIUM,
        headless: true,
        args: [
            '--no-sandbox',
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            '--autoplay-policy=document-user-activation-required',
        ],
    });
}

export class GamePage {
    // `saveFiles` (name to bytes), when given, is the save the page finds kept in the browser, as
    // if an earlier visit had left it: a new context has no save of its own.
    static async open(browser, url, saveFiles = null) {
        const context = await browser.newContext(PHONE);
        const page = await context.newPage();
        const game = new GamePage(context, page, await context.newCDPSession(page));
        if (saveFiles) await keepSave(page, url, saveFiles);
        await page.goto(url);
        return game;
    }

    constructor(context, page, cdp) {
        this.context = context;
        this.page = page;
        this.cdp = cdp;
        this.errors = [];
        this.downloads = [];
        page.on('console', (message) => {
            if (message.type() === 'error') this.errors.push(`console: ${message.text()} (${message.location().url})`);
        });
        page.on('pageerror', (error) => this.errors.push(`page: ${error.message}`));
        page.on('response', (response) => {
            if (response.status() >= 400) this.errors.push(`${response.status()} for ${response.url()}`);
        });
        page.on('requestfinished', (request) => this.downloads.push(downloadOf(request)));
    }

    // Every file fetched so far with its size on the wire (headers and body).
    async downloaded() {
        return Promise.all(this.downloads);
    }

    // The value of `expression` in the page, read the way a script of the page's own would read it.
    // Playwright's evaluate counts as a user gesture, which would let the page sound and vibrate
    // before any tap; every look before a tap goes through here instead.
    async peek(expression) {
        const { result, exceptionDetails } = await this.cdp.send('Runtime.evaluate', {
            expression,
            returnByValue: true,
            awaitPromise: true,
        });
        if (exceptionDetails) throw new Error(`the page could not tell ${expression}: ${exceptionDetails.text}`);
        return result.value;
    }

    // Resolves once the page says its first frame is on the canvas.
    async ready(seconds) {
        const until = Date.now() + seconds * 1000;
        while (!(await this.peek('window.rexReady === true'))) {
            if (Date.now() > until) throw new Error(`the first frame is not on the canvas after ${seconds} s`);
            await sleep(POLL_MS);
        }
    }

    // The state of each of the page's sound contexts ('suspended', 'running'), as the browser has it.
    async soundStates() {
        return this.peek(
            "typeof AL == 'object' ? Object.values(AL.contexts).map((context) => context.audioCtx.state) : []",
        );
    }

    // From now on the page's calls of navigator.vibrate are kept, each a duration in ms, and the
    // phone's own vibration is not called.
    async recordVibrations() {
        await this.peek(`window.rexTestVibrations = [];
            navigator.vibrate = (pattern) => { window.rexTestVibrations.push(pattern); return true; };`);
    }

    // The vibrations called since the last time this was asked.
    async takeVibrations() {
        return this.peek('window.rexTestVibrations.splice(0)');
    }

    // Reloads once the page has no copy of the save to IndexedDB under way or waiting, as a
    // player's reload a moment after the last change would find it.
    async reloadWhenSaved(seconds) {
        await this.page.waitForFunction(() => !Module.rexSave.busy(), null, { timeout: seconds * 1000 });
        await this.page.reload();
    }

    async area() {
        const box = await this.peek(`(() => {
            const canvas = document.querySelector('canvas');
            if (!canvas) return null;
            const { x, y, width, height } = canvas.getBoundingClientRect();
            return { x, y, width, height };
        })()`);
        if (!box) throw new Error('the page shows no canvas');
        return gameArea(box);
    }

    // The viewport at one pixel per CSS pixel, taken straight from the browser so that the look is
    // no gesture of the page's (see peek).
    async look() {
        const { width, height } = PHONE.viewport;
        const { data } = await this.cdp.send('Page.captureScreenshot', {
            format: 'png',
            clip: { x: 0, y: 0, width, height, scale: 1 },
        });
        return new Picture(decodePng(Buffer.from(data, 'base64')), await this.area(), 1);
    }

    // Waits until the page shows screen `name` (see SCREENS), looking every `pollMs`; fails saying
    // what it saw instead.
    async waitFor(name, seconds, pollMs = POLL_MS) {
        const until = Date.now() + seconds * 1000;
        for (;;) {
            const picture = await this.look();
            const wrong = picture.mismatches(name);
            if (wrong.length === 0) return picture;
            if (Date.now() > until) throw new Error(`no ${name} screen after ${seconds} s: ${wrong.join('; ')}`);
            await sleep(pollMs);
        }
    }

    async touch(type, point) {
        const touchPoints = point ? [{ x: point[0], y: point[1] }] : [];
        await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    }

    // A finger down and up at a game point, held for a few frames as a thumb is.
    async tap(point) {
        const at = toPage(await this.area(), point);
        await this.touch('touchStart', at);
        await sleep(80);
        await this.touch('touchEnd');
    }

    // A finger put down on `from`, moved to `to` over several frames and lifted there.
    async drag(from, to) {
        const area = await this.area();
        const [x0, y0] = toPage(area, from);
        const [x1, y1] = toPage(area, to);
        await this.touch('touchStart', [x0, y0]);
        for (let step = 1; step <= DRAG_STEPS; step++) {
            await sleep(30);
            const t = step / DRAG_STEPS;
            await this.touch('touchMove', [x0 + (x1 - x0) * t, y0 + (y1 - y0) * t]);
        }
        await sleep(80);
        await this.touch('touchEnd');
    }

    // Starts keeping the time of every frame the page paints (requestAnimationFrame's stamps).
    async startFrameClock() {
        await this.page.evaluate(() => {
            const stamps = [];
            window.rexTestFrames = stamps;
            const tick = (time) => {
                stamps.push(time);
                if (window.rexTestFrames === stamps) requestAnimationFrame(tick);
            };
            requestAnimationFrame(tick);
        });
    }

    // Stops the clock; the intervals between the frames painted since it started, in ms.
    async stopFrameClock() {
        const stamps = await this.page.evaluate(() => {
            const kept = window.rexTestFrames;
            window.rexTestFrames = null;
            return kept;
        });
        return stamps.slice(1).map((time, i) => time - stamps[i]);
    }

    // The viewport at the phone's full resolution, as a PNG file.
    async screenshot(file) {
        writeFileSync(file, await this.page.screenshot());
    }

    async close() {
        await this.context.close();
    }
}

// The save folder in IndexedDB as Emscripten's IDBFS keeps it (database and store names, version,
// its timestamp index, one record per file under the folder), written by a blank page of the same
// origin standing in for the game's page, which therefore has not started yet.
const SAVE_FOLDER = '/rexrifles';
const IDBFS_VERSION = 21;
const IDBFS_STORE = 'FILE_DATA';
const FILE_MODE = 0o100600;

async function keepSave(page, url, saveFiles) {
    await page.route(url, (route) =>
        route.fulfill({ contentType: 'text/html', body: '<!doctype html><link rel="icon" href="data:,">' }),
    );
    await page.goto(url);
    const files = Object.entries(saveFiles).map(([name, bytes]) => [name, [...bytes]]);
    await page.evaluate(
        async ({ folder, version, storeName, mode, files }) => {
            const db = await new Promise((resolve, reject) => {
                const request = indexedDB.open(folder, version);
                request.onupgradeneeded = () =>
                    request.result.createObjectStore(storeName).createIndex('timestamp', 'timestamp', { unique: false });
                request.onsuccess = () => resolve(request.result);
                request.onerror = () => reject(request.error);
            });
            const transaction = db.transaction(storeName, 'readwrite');
            const store = transaction.objectStore(storeName);
            const timestamp = new Date();
            for (const [name, bytes] of files) {
                store.put({ timestamp, mode, contents: Uint8Array.from(bytes) }, `${folder}/${name}`);
            }
            await new Promise((resolve, reject) => {
                transaction.oncomplete = resolve;
                transaction.onerror = () => reject(transaction.error);
            });
            db.close();
        },
        { folder: SAVE_FOLDER, version: IDBFS_VERSION, storeName: IDBFS_STORE, mode: FILE_MODE, files },
    );
    await page.unroute(url);
}

async function downloadOf(request) {
    const sizes = await request.sizes();
    return { url: request.url(), bytes: sizes.responseHeadersSize + sizes.responseBodySize };
}

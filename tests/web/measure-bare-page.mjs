// The browser baseline's figures for `make bench`: serves FOLDER (the bare SDL page built from
// bench/web/bare_battle_page.cpp), opens it at the browser test's phone viewport, and times its frames for
// SECONDS with the test's own clock, looking once a second as the test looks during a battle.
// Prints the same figures the test writes for the game's battles.
//
//   node measure-bare-page.mjs FOLDER SECONDS
import { setTimeout as sleep } from 'node:timers/promises';
import { frameFigures } from './lib/figures.mjs';
import { GamePage, launchChromium } from './lib/game-page.mjs';
import { serveFolder } from './lib/server.mjs';

const [folder, seconds] = process.argv.slice(2);
const server = await serveFolder(folder);
const browser = await launchChromium();
try {
    const page = await GamePage.open(browser, server.url + 'index.html');
    await page.ready(60);
    await page.startFrameClock();
    for (let second = 0; second < Number(seconds); second++) {
        await page.look();
        await sleep(1000);
    }
    const figures = frameFigures(await page.stopFrameClock());
    if (page.errors.length > 0) throw new Error(`the bare page said: ${page.errors.join('; ')}`);
    console.log(JSON.stringify(figures));
} finally {
    await browser.close();
    server.stop();
}

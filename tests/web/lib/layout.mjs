// Where the game draws what the browser test touches and looks at, in the game's own canvas
// coordinates (720 x 1280, portrait). Read off the native game's headless screenshots, and each
// button and cell checked there with raw presses: the page only scales and letterboxes this.
export const CANVAS = { width: 720, height: 1280 };

export const BUTTONS = {
    fight: [360, 1105],
    collect: [360, 1125],
    buySoldier: [275, 960],
    buyDinosaur: [445, 960],
    unlockOk: [360, 1015],
    adClose: [652, 72],
};

// Grass on the tutorial's screen where a tap meets nothing (the main screen's level banner is there).
export const BARE_GRASS = [555, 94];

// The player's grid: three rows of five, narrower at the back; a unit stands on its cell's centre.
const ROWS = [
    { y: 637, x: [138, 249, 360, 471, 582] },
    { y: 720, x: [128, 243, 360, 477, 592] },
    { y: 815, x: [117, 238, 360, 482, 603] },
];

export function cellPoint(index) {
    const row = ROWS[Math.floor(index / 5)];
    return [row.x[index % 5], row.y];
}

// The blue ring a unit stands on crosses the cell's middle row of pixels this far either side.
export const RING_HALF_WIDTH = 48;

// Labels whose picture stands for a number the test cannot read: equal pictures, equal numbers.
export const LABELS = {
    coins: [100, 45, 285, 105],
    level: [455, 45, 655, 100],
};

const ORANGE = [255, 217, 124];
const GRASS = [88, 150, 60];
const LIGHT_GRASS = [102, 168, 70];
const BANNER = [232, 90, 60];
const BUTTON_GREY = [165, 175, 196];

// What tells each screen apart: colours at places where only that screen has them.
export const SCREENS = {
    tutorial: [
        { at: [300, 1080], rgb: ORANGE, what: 'the FIGHT button' },
        { at: [555, 94], rgb: GRASS, what: 'grass where the level banner would be' },
        { at: [615, 975], rgb: LIGHT_GRASS, what: 'grass where the settings button would be' },
    ],
    battle: [
        { at: [300, 1080], rgb: GRASS, what: 'grass where the FIGHT button was' },
        { at: [300, 1125], rgb: GRASS, what: 'grass below it' },
        { at: [555, 94], rgb: BANNER, what: 'the level banner below its words' },
    ],
    wheel: [
        { at: [300, 1125], rgb: BUTTON_GREY, what: 'the COLLECT button' },
        { at: [360, 570], rgb: [230, 164, 22], what: "the wheel's hub" },
    ],
    ad: [
        { at: [150, 520], rgb: [132, 210, 255], what: "the house ad's sky" },
        { at: [300, 1125], rgb: [17, 20, 28], what: 'the darkened game below it' },
    ],
    buySoldier: [
        { at: [240, 945], rgb: [76, 192, 74], what: 'the lit soldier button' },
        { at: [60, 450], rgb: [49, 75, 40], what: 'the darkened grass around it' },
    ],
    buyDinosaur: [
        { at: [420, 945], rgb: [227, 131, 37], what: 'the lit dinosaur button' },
        { at: [60, 450], rgb: [49, 75, 40], what: 'the darkened grass around it' },
    ],
    unlock: [
        { at: [300, 1015], rgb: BUTTON_GREY, what: 'the OK button' },
        { at: [360, 570], rgb: [47, 184, 96], what: "the new unit's picture" },
    ],
    main: [
        { at: [300, 1080], rgb: ORANGE, what: 'the FIGHT button' },
        { at: [555, 94], rgb: BANNER, what: 'the level banner below its words' },
        { at: [615, 975], rgb: [75, 72, 89], what: 'the settings button' },
    ],
};

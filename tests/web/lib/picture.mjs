// One screenshot of the page, looked at in the game's own canvas coordinates: the canvas's
// rectangle on the page and the game's letterboxing inside it turn a game point into a pixel.
import { CANVAS, RING_HALF_WIDTH, SCREENS, cellPoint } from './layout.mjs';

// Colours drawn by another renderer differ a little; a probe that is off by more is another picture.
const TOLERANCE = 40;

// Where the game's 720 x 1280 picture lies inside `box` (the canvas on the page, CSS pixels):
// scaled to fit, centred, with bars on the two other sides.
export function gameArea(box) {
    const scale = Math.min(box.width / CANVAS.width, box.height / CANVAS.height);
    return {
        scale,
        x: box.x + (box.width - CANVAS.width * scale) / 2,
        y: box.y + (box.height - CANVAS.height * scale) / 2,
    };
}

export function toPage(area, [x, y]) {
    return [area.x + x * area.scale, area.y + y * area.scale];
}

export class Picture {
    // `image` is a decoded screenshot of the viewport whose pixels are `pixelRatio` per CSS pixel.
    constructor(image, area, pixelRatio) {
        this.image = image;
        this.area = area;
        this.pixelRatio = pixelRatio;
    }

    pixelOf(point) {
        const [x, y] = toPage(this.area, point);
        return [Math.round(x * this.pixelRatio), Math.round(y * this.pixelRatio)];
    }

    rgbAtPixel(px, py) {
        // Outside the image every channel would read as undefined, which no tolerance refuses.
        if (px < 0 || py < 0 || px >= this.image.width || py >= this.image.height) {
            throw new Error(`pixel ${px},${py} is outside the ${this.image.width} x ${this.image.height} screenshot`);
        }
        const i = (py * this.image.width + px) * 4;
        return [this.image.rgba[i], this.image.rgba[i + 1], this.image.rgba[i + 2]];
    }

    // The mean colour of the 3 x 3 pixels around a game point, so one edge pixel does not decide.
    colourAt(point) {
        const [cx, cy] = this.pixelOf(point);
        const sum = [0, 0, 0];
        for (let dy = -1; dy <= 1; dy++)
            for (let dx = -1; dx <= 1; dx++) this.rgbAtPixel(cx + dx, cy + dy).forEach((v, c) => (sum[c] += v));
        return sum.map((v) => Math.round(v / 9));
    }

    // The probes of screen `name` that this picture fails, each saying what it saw; empty: it is that screen.
    mismatches(name) {
        return SCREENS[name]
            .map((probe) => ({ probe, seen: this.colourAt(probe.at) }))
            .filter(({ probe, seen }) => seen.some((v, c) => Math.abs(v - probe.rgb[c]) > TOLERANCE))
            .map(({ probe, seen }) => `${probe.what} at ${probe.at}: expected ${probe.rgb}, saw ${seen}`);
    }

    // The screens this picture matches, for a failure to say what the page showed instead.
    screens() {
        const names = Object.keys(SCREENS).filter((name) => this.mismatches(name).length === 0);
        return names.length > 0 ? names.join(', ') : 'none of the known screens';
    }

    // The pixels of a game rectangle [x0, y0, x1, y1], for comparing one label across pictures.
    crop([x0, y0, x1, y1]) {
        const [px0, py0] = this.pixelOf([x0, y0]);
        const [px1, py1] = this.pixelOf([x1, y1]);
        const values = [];
        for (let y = py0; y < py1; y++) for (let x = px0; x < px1; x++) values.push(...this.rgbAtPixel(x, y));
        return Uint8Array.from(values);
    }

    // Whether a unit's blue ring crosses the middle row of player cell `index` on both sides of
    // the cell's centre (the tutorial's pointing hand has a blue cuff too, but on one side only).
    hasUnitOn(index) {
        const [cx, cy] = cellPoint(index);
        const side = (from, to) => {
            const [px0, py] = this.pixelOf([from, cy]);
            const [px1] = this.pixelOf([to, cy]);
            for (let x = px0; x <= px1; x++) {
                const [r, g, b] = this.rgbAtPixel(x, py);
                if (b > r + 90 && b > g + 40) return true;
            }
            return false;
        };
        const inner = RING_HALF_WIDTH - 18;
        const outer = RING_HALF_WIDTH + 6;
        return side(cx - outer, cx - inner) && side(cx + inner, cx + outer);
    }
}

// How far apart two crops of the same rectangle are: the mean difference per channel, 0 to 255.
export function cropDistance(a, b) {
    if (a.length !== b.length) return 255;
    let sum = 0;
    for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
    return sum / a.length;
}

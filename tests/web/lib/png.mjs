// Reads the PNG files that chromium's screenshots and the game's headless host write (8-bit RGB or
// RGBA, not interlaced) into plain RGBA pixels, so the test can look at colours without a library.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS = { 2: 3, 6: 4 };

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a);
    const pb = Math.abs(p - b);
    const pc = Math.abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the per-row filters; `bpp` is bytes per pixel, `stride` bytes per row.
function unfilter(raw, height, stride, bpp) {
    const out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        if (filter > 4) throw new Error(`PNG: row ${y} has unknown filter ${filter}`);
        const src = y * (stride + 1) + 1;
        const row = y * stride;
        for (let x = 0; x < stride; x++) {
            const a = x >= bpp ? out[row + x - bpp] : 0;
            const b = y > 0 ? out[row - stride + x] : 0;
            let predictor = 0;
            if (filter === 1) predictor = a;
            else if (filter === 2) predictor = b;
            else if (filter === 3) predictor = (a + b) >> 1;
            else if (filter === 4) predictor = paeth(a, b, x >= bpp && y > 0 ? out[row - stride + x - bpp] : 0);
            out[row + x] = (raw[src + x] + predictor) & 0xff;
        }
    }
    return out;
}

// Returns { width, height, rgba } for an 8-bit RGB or RGBA PNG.
export function decodePng(buffer) {
    if (!buffer.subarray(0, 8).equals(SIGNATURE)) throw new Error('PNG: not a PNG file');
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString('latin1', at + 4, at + 8);
        const body = buffer.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = CHANNELS[body[9]];
            if (body[8] !== 8 || !channels || body[12] !== 0)
                throw new Error(`PNG: depth ${body[8]}, colour type ${body[9]}, interlace ${body[12]} not read`);
        } else if (type === 'IDAT') {
            data.push(body);
        } else if (type === 'IEND') {
            break;
        }
        at += 12 + length;
    }
    const pixels = unfilter(inflateSync(Buffer.concat(data)), height, width * channels, channels);
    if (channels === 4) return { width, height, rgba: pixels };
    const rgba = Buffer.alloc(width * height * 4, 0xff);
    for (let i = 0, j = 0; i < pixels.length; i += 3, j += 4) pixels.copy(rgba, j, i, i + 3);
    return { width, height, rgba };
}

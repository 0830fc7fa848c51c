// The figures the browser test hands to docs/benchmarks.md: frame intervals and download sizes.

// The value below which a share `q` of the sorted values lie (nearest rank).
function percentile(sorted, q) {
    return sorted[Math.max(0, Math.ceil(q * sorted.length) - 1)];
}

const round = (ms) => Math.round(ms * 100) / 100;

// From the intervals between painted frames (ms) of the battles played.
export function frameFigures(intervals) {
    const sorted = [...intervals].sort((a, b) => a - b);
    return {
        battleFrames: sorted.length,
        battleSeconds: round(sorted.reduce((sum, ms) => sum + ms, 0) / 1000),
        frameP50Ms: round(percentile(sorted, 0.5)),
        frameP99Ms: round(percentile(sorted, 0.99)),
        frameWorstMs: round(sorted[sorted.length - 1]),
    };
}

// From the files downloaded ({ url, bytes }): the total and each file's share by name.
export function sizeFigures(files, nameOf) {
    const downloadFiles = {};
    for (const { url, bytes } of files) downloadFiles[nameOf(url)] = (downloadFiles[nameOf(url)] ?? 0) + bytes;
    return { downloadBytes: files.reduce((sum, file) => sum + file.bytes, 0), downloadFiles };
}

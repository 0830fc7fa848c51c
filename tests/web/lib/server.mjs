// Serves a folder on the loopback address the way `make web-run` does (python3's http.server),
// on a port the system picks, and says where.
import { spawn } from 'node:child_process';

// Resolves to { url, stop } once the server answers; rejects if it exits first.
export function serveFolder(folder) {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    return new Promise((resolve, reject) => {
        let said = '';
        server.stdout.on('data', (chunk) => {
            said += chunk;
            const port = /port (\d+)/.exec(said);
            if (port) resolve({ url: `http://127.0.0.1:${port[1]}/`, stop: () => server.kill() });
        });
        // The request log goes to stderr; it is drained so the server never blocks on it.
        server.stderr.resume();
        server.on('exit', (code) => reject(new Error(`http.server for ${folder} exited with ${code}: ${said}`)));
    });
}

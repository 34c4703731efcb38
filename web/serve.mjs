// Serves the web build (a folder) over HTTP on this machine only.
//   node web/serve.mjs [FOLDER] [--port N]     (default build-web/, port 8000)
// The tests start it on a free port through serve().
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.map': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
};

// Starts serving folder on 127.0.0.1:port (0: a free port); resolves to the server once it
// listens.
export function serve(folder, port) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405).end();
      return;
    }
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store', // a new build shows at the next reload
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let folder = 'build-web';
  let port = 8000;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' || args[i].startsWith('--port=')) {
      const value = args[i].includes('=') ? args[i].split('=')[1] : args[++i];
      port = Number(value);
      if (!Number.isInteger(port) || port < 1 || port > 65535) {
        console.error(`serve: --port ${value}: give a port number from 1 to 65535`);
        process.exit(2);
      }
    } else {
      folder = args[i];
    }
  }
  serve(folder, port).then(
    (server) => {
      const address = `http://localhost:${server.address().port}/`;
      console.log(`Tarvo is served on ${address} (Ctrl+C stops it)`);
    },
    (error) => {
      console.error(`serve: cannot serve on port ${port}: ${error.message}`);
      process.exit(1);
    });
}

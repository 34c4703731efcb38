// The level editor of the page (index.html#editor). The pack being edited is held as its
// parts (title, author, maps as grids of cell bytes, chunks kept as they are); its text,
// its checks, its .map bytes, the cell pictures and the solver all come from the tools'
// module (tarvo-tools.js), the C++ of tarvo-pack: nothing of the pack format or the
// game's rules is written here. The solver and the generator run in Web Workers
// (solver-worker.js).

const storageKey = 'tarvo-editor';
const cellSide = 24;
const floorChar = '-';
const wallChar = '#';
const playerColours = ['red', 'green', 'yellow', 'blue'];

const $ = (id) => document.getElementById(id);

// ---- The tools' module ------------------------------------------------------------------

let tools; // the module, once loaded
const tool = {
  call(name, returns, types, args) {
    return tools.ccall(name, returns, types, args);
  },
  json(name, types = [], args = []) {
    return JSON.parse(tools.ccall(name, 'string', types, args));
  },
  // Calls name with bytes copied into the module's memory in the place of the argument
  // given as null.
  withBytes(bytes, call) {
    const at = tools._malloc(Math.max(bytes.length, 1));
    tools.HEAPU8.set(bytes, at);
    try {
      return call(at);
    } finally {
      tools._free(at);
    }
  },
};

const toHex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
const fromHex = (hex) => Uint8Array.from(hex.match(/../g) || [], (h) => parseInt(h, 16));

// ---- The pack being edited --------------------------------------------------------------

// items in pack order: {type: 'title'|'author', text}, {type: 'map', number, name, width,
// height, cells (Uint8Array), solutions}, {type: 'raw', chunk (hex)}.
let items = [];
let current = 0; // index of the map being edited among the maps
let fileName = 'mypack';
const undoStack = [];
const redoStack = [];

const maps = () => items.filter((item) => item.type === 'map');
const currentMap = () => maps()[current];

function cloneItems(list) {
  return list.map((item) => (item.type === 'map'
    ? { ...item, cells: new Uint8Array(item.cells), solutions: [...item.solutions] }
    : { ...item }));
}

function snapshot() {
  return { items: cloneItems(items), current };
}

function restore(state) {
  items = cloneItems(state.items);
  current = Math.min(state.current, Math.max(maps().length - 1, 0));
}

// Every edit goes through here: the state before it is kept for undo.
function edit(change) {
  const before = snapshot();
  if (change() === false) return false;
  undoStack.push(before);
  if (undoStack.length > 500) undoStack.shift();
  redoStack.length = 0;
  changed();
  return true;
}

function undo() {
  if (!undoStack.length) return;
  redoStack.push(snapshot());
  restore(undoStack.pop());
  changed();
}

function redo() {
  if (!redoStack.length) return;
  undoStack.push(snapshot());
  restore(redoStack.pop());
  changed();
}

// The pack's text, written by the decompiler's own section writers.
function packText() {
  tool.call('tools_text_begin', null, [], []);
  for (const item of items) {
    if (item.type === 'title' || item.type === 'author') {
      tool.call('tools_text_name', null, ['number', 'string'],
                [item.type === 'author' ? 1 : 0, item.text]);
    } else if (item.type === 'map') {
      tool.withBytes(item.cells, (at) => tool.call(
        'tools_text_map', null, ['number', 'string', 'number', 'number', 'number'],
        [item.number, item.name, item.width, item.height, at]));
      for (const moves of item.solutions) {
        tool.call('tools_text_solution', null, ['string'], [moves]);
      }
    } else {
      tool.withBytes(fromHex(item.chunk), (at) => tool.call(
        'tools_text_raw', null, ['number', 'number'], [at, item.chunk.length / 2]));
    }
  }
  return tool.call('tools_text_finish', 'string', [], []);
}

// The items of a text pack, or the errors that keep it from being opened.
function parse(text) {
  const parsed = tool.json('tools_parse', ['string'], [text]);
  // Maps that the game would refuse open (the check names their faults); a text that is
  // no pack does not.
  if (!parsed.items.length) return { errors: parsed.errors };
  return {
    items: parsed.items.map((item) => (item.type === 'map'
      ? { ...item, cells: fromHex(item.cells) } : item)),
  };
}

function packBytes(text = packText()) {
  const size = tool.call('tools_compile', 'number', ['string'], [text]);
  if (size < 0) return null;
  const at = tool.call('tools_bytes', 'number', [], []);
  return tools.HEAPU8.slice(at, at + size);
}

function newMap(number) {
  const width = 9;
  const height = 7;
  const cells = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const edge = x === 0 || y === 0 || x === width - 1 || y === height - 1;
      cells[y * width + x] = byChar.get(edge ? wallChar : floorChar).cell;
    }
  }
  return { type: 'map', number, name: 'New map', width, height, cells, solutions: [] };
}

function emptyPack() {
  return [{ type: 'title', text: 'My Pack' }, { type: 'author', text: '' }, newMap(1)];
}

// ---- Opening, saving, keeping -----------------------------------------------------------

// Opens a text pack; a text with errors changes nothing and gives them back.
function openText(text, name) {
  const parsed = parse(text);
  if (parsed.errors) return parsed.errors;
  edit(() => {
    items = parsed.items;
    if (!maps().length) items.push(newMap(1));
    current = 0;
    if (name) fileName = name.replace(/\.(txt|map)$/i, '');
  });
  stopPlayback();
  return [];
}

function openBytes(bytes, name) {
  const text = tool.withBytes(bytes, (at) => tool.call(
    'tools_decompile', 'string', ['number', 'number'], [at, bytes.length]));
  if (!text) return [{ line: 0, col: 0, message: `${name} is no level pack the game reads` }];
  return openText(text, name);
}

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  let errors;
  if (/\.map$/i.test(file.name)) {
    errors = openBytes(bytes, file.name);
  } else if (/\.txt$/i.test(file.name)) {
    errors = openText(new TextDecoder().decode(bytes), file.name);
  } else {
    errors = [{ line: 0, col: 0, message: 'open a text pack (.txt) or a pack file (.map)' }];
  }
  if (errors.length) {
    status(`${file.name} was not opened:\n` + errors.map((e) =>
      (e.line ? `${file.name}:${e.line}:${e.col}: ` : '') + e.message).join('\n'), true);
  } else {
    status(`Opened ${file.name}.`);
  }
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function saveText() {
  download(packText(), `${fileName}.txt`, 'text/plain');
  status(`Saved ${fileName}.txt.`);
}

async function saveMap() {
  const text = packText();
  const bytes = packBytes(text);
  if (!bytes) {
    const errors = (await checkNow()).filter((d) => d.severity === 'error');
    status(`${fileName}.map cannot be saved: the game would not load the pack.\n` +
           errors.map((e) => `line ${e.line}: ${e.message}`).join('\n'), true);
    return;
  }
  download(bytes, `${fileName}.map`, 'application/octet-stream');
  status(`Saved ${fileName}.map (${bytes.length} bytes).`);
}

function keep() {
  try {
    localStorage.setItem(storageKey, JSON.stringify({ text: packText(), current, fileName }));
  } catch (error) {
    status(`The browser keeps no more of the editor's work: ${error.message}`, true);
  }
}

function restoreKept() {
  try {
    const kept = JSON.parse(localStorage.getItem(storageKey) || 'null');
    if (!kept) return false;
    const parsed = parse(kept.text);
    if (parsed.errors || !parsed.items.some((i) => i.type === 'map')) return false;
    items = parsed.items;
    current = Math.min(kept.current || 0, maps().length - 1);
    fileName = kept.fileName || fileName;
    return true;
  } catch {
    return false;
  }
}

// ---- Checking ---------------------------------------------------------------------------

// The check runs in a worker of its own (check-worker.js), so that drawing never waits for
// it. One check at a time, always of the latest text: edits made meanwhile wait, and only
// the last of them is checked next. In a stroke of the pointer, the text is checked when
// the stroke ends or rests. Marks are drawn only for the state the board shows.
let checker = null;
let asked = { seq: 0, text: null }; // the latest text given to check
let sending = null; // {seq, text} being checked now
let checked = { seq: 0, diagnostics: [], maps: [] }; // the check shown
let marks = new Map(); // cell index of the current map -> 'error' | 'warning'
let lastCheckMillis = 0; // the check alone, in the worker
const checkWaiters = []; // {resolve, reject} until the latest text's check is shown
const strokeRest = 150; // milliseconds without a cell painted in which a stroke rests
let restTimer = null;
let strokeRested = false;

function startChecker() {
  if (!checker) {
    checker = new Worker('check-worker.js');
    checker.onmessage = ({ data }) => checkDone(data);
    checker.onerror = (event) => {
      event.preventDefault();
      checker.terminate();
      checker = null;
      checkDone({ seq: sending?.seq, error: event.message || 'the check stopped' });
    };
  }
  return checker;
}

// Sends the latest text to the worker, unless it is checked or another check runs.
function sendLatest() {
  if (sending || asked.text === null || checked.seq === asked.seq) return;
  sending = asked;
  startChecker().postMessage(asked);
}

// Asks for the check of text, the pack as it is now; the marks go until it comes.
function requestCheck(text) {
  if (text !== asked.text) {
    asked = { seq: asked.seq + 1, text };
    marks = new Map();
    $('check-list').classList.add('stale');
  }
  clearTimeout(restTimer);
  strokeRested = false;
  if (!painting) {
    sendLatest();
    return;
  }
  restTimer = setTimeout(() => {
    strokeRested = true;
    sendLatest();
  }, strokeRest);
}

function checkDone({ seq, result, millis, error }) {
  sending = null;
  if (error && seq === asked.seq) {
    $('check-summary').textContent = `The check failed: ${error}`;
    $('check-summary').className = 'error';
    for (const waiter of checkWaiters.splice(0)) waiter.reject(new Error(error));
    asked = { seq: asked.seq + 1, text: null }; // the next request checks again
    return;
  }
  if (!error && seq === asked.seq) {
    lastCheckMillis = millis;
    showCheck({ seq, ...result });
    for (const waiter of checkWaiters.splice(0)) waiter.resolve(checked.diagnostics);
  }
  // A newer text waits for its check, unless a stroke is still painting it.
  if (!painting || strokeRested) sendLatest();
}

// A Promise of the diagnostics of the pack as it is now, once they are shown.
function checkNow() {
  requestCheck(packText());
  if (checked.seq === asked.seq) return Promise.resolve(checked.diagnostics);
  return new Promise((resolve, reject) => checkWaiters.push({ resolve, reject }));
}

// Where a diagnostic points: {map (index among the maps), cell} or {map} or nothing.
function placeOf(diagnostic) {
  for (let m = 0; m < checked.maps.length; ++m) {
    const cells = checked.maps[m].cells;
    for (let c = 0; c < cells.length; c += 2) {
      if (cells[c] === diagnostic.line && cells[c + 1] === diagnostic.col) {
        return { map: m, cell: c / 2 };
      }
    }
  }
  // A diagnostic on a map's lines but on no cell (its Map: line, a solution).
  for (let m = checked.maps.length - 1; m >= 0; --m) {
    if (diagnostic.line >= checked.maps[m].line) return { map: m };
  }
  return {};
}

// The checks of the map kinds are in pack order; raw map chunks are not edited here.
function editedIndexOf(checkedIndex) {
  let index = -1;
  let seen = -1;
  for (const item of items) {
    if (item.type === 'raw' && item.chunk.startsWith('55')) ++seen;
    if (item.type === 'map') {
      ++seen;
      ++index;
    }
    if (seen === checkedIndex) return item.type === 'map' ? index : -1;
  }
  return -1;
}

// The map (index among the maps, -1 for none) and the cell that a diagnostic is about.
function whereIs(d) {
  // The check names the map by number and the cell; the compiler's errors, by place.
  if (d.map >= 0) {
    return { map: maps().findIndex((m) => m.number === d.map), cell: d.cell >= 0 ? d.cell : undefined };
  }
  const where = placeOf(d);
  return { map: where.map === undefined ? -1 : editedIndexOf(where.map), cell: where.cell };
}

// The marks of the current map from the check shown.
function markCells() {
  marks = new Map();
  for (const d of checked.diagnostics) {
    const { map, cell } = whereIs(d);
    if (map === current && cell !== undefined && marks.get(cell) !== 'error') {
      marks.set(cell, d.severity);
    }
  }
}

// Shows a check of the pack as it is now: the list, the summary and the marks.
function showCheck(result) {
  checked = result;
  const list = $('check-list');
  list.replaceChildren();
  list.classList.remove('stale');
  let errors = 0;
  let warnings = 0;
  for (const d of checked.diagnostics) {
    if (d.severity === 'error') ++errors; else ++warnings;
    const { map } = whereIs(d);
    const entry = document.createElement('li');
    entry.className = d.severity;
    entry.textContent = d.message;
    entry.title = d.line ? `line ${d.line}, column ${d.col}` : '';
    entry.dataset.line = d.line;
    entry.dataset.col = d.col;
    if (map >= 0) entry.addEventListener('click', () => select(map));
    list.append(entry);
  }
  $('check-summary').textContent = `${errors} error${errors === 1 ? '' : 's'}, ` +
    `${warnings} warning${warnings === 1 ? '' : 's'}`;
  $('check-summary').className = errors ? 'error' : '';
  markCells();
  if (!playback) drawBoard();
}

// ---- Drawing the board ------------------------------------------------------------------

let kinds = []; // [{ch, cell, name}]
let byChar = new Map();
const pictures = new Map(); // cell byte and overlay -> canvas

function picture(cell, overlay = 0) {
  const key = cell | (overlay << 8);
  if (!pictures.has(key)) {
    const at = tool.call('tools_cell_picture', 'number', ['number', 'number'], [cell, overlay]);
    const canvas = document.createElement('canvas');
    canvas.width = cellSide;
    canvas.height = cellSide;
    const pixels = new Uint8ClampedArray(tools.HEAPU8.slice(at, at + cellSide * cellSide * 4));
    canvas.getContext('2d').putImageData(new ImageData(pixels, cellSide, cellSide), 0, 0);
    pictures.set(key, canvas);
  }
  return pictures.get(key);
}

const isStart = (cell) => (cell & 0xe0) === 0xe0;
// The overlay of player k (0 red ... 3 blue), bright for the current one.
const overlayOf = (player, current) => 1 + 2 * player + (current ? 1 : 0);

let scale = 2;
const board = $('board');
// What each cell of the canvas shows, as a number made of its picture, its mark and the
// rectangle being drawn across it: only the cells whose number changes are drawn again.
let shownKeys = [];
let rectShown = '';
let rectSerial = 0;
const markCode = { warning: 1, error: 2 };
const markColour = ['', '#ffd000', '#ff3030'];

function drawBoard(frame) {
  const map = currentMap();
  if (!map) return;
  const room = Math.max(board.parentElement.clientWidth - 80, 240);
  scale = Math.max(1, Math.min(3, Math.floor(room / (map.width * cellSide))));
  // A canvas given its size starts afresh: only when the size changes.
  if (board.width !== map.width * cellSide || board.height !== map.height * cellSide) {
    board.width = map.width * cellSide;
    board.height = map.height * cellSide;
    shownKeys = [];
  }
  board.style.width = `${board.width * scale}px`;
  const context = board.getContext('2d');
  const cells = frame ? frame.cells : map.cells;
  // The rectangle being drawn, [left, top, right, bottom].
  const rect = !frame && dragRect ? [Math.min(dragRect[0], dragRect[2]), Math.min(dragRect[1], dragRect[3]),
    Math.max(dragRect[0], dragRect[2]), Math.max(dragRect[1], dragRect[3])] : null;
  const rectText = rect ? rect.join() : '';
  if (rectText !== rectShown) {
    rectShown = rectText;
    ++rectSerial;
  }
  let player = 0;
  for (let i = 0; i < map.width * map.height; ++i) {
    let overlay = 0;
    if (frame) {
      const k = frame.players.indexOf(i);
      if (k >= 0) overlay = overlayOf(k, k === frame.active);
    } else if (isStart(cells[i])) {
      overlay = player < 4 ? overlayOf(player++, true) : 0;
    }
    const x = i % map.width;
    const y = Math.floor(i / map.width);
    const mark = frame ? 0 : markCode[marks.get(i)] || 0;
    const onRect = rect && x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3] &&
      (x === rect[0] || x === rect[2] || y === rect[1] || y === rect[3]);
    const key = cells[i] + 256 * overlay + 4096 * mark + 16384 * (onRect ? rectSerial : 0);
    if (shownKeys[i] === key) continue;
    shownKeys[i] = key;
    context.drawImage(picture(cells[i], overlay), x * cellSide, y * cellSide);
    if (mark) {
      context.strokeStyle = markColour[mark];
      context.lineWidth = 2;
      context.strokeRect(x * cellSide + 1, y * cellSide + 1, cellSide - 2, cellSide - 2);
    }
  }
  if (rect) {
    // Over the cells of its edge, each drawn afresh or showing this same line already.
    context.strokeStyle = '#ffffff';
    context.lineWidth = 1;
    context.setLineDash([3, 2]);
    context.strokeRect(rect[0] * cellSide + 0.5, rect[1] * cellSide + 0.5,
                       (rect[2] - rect[0] + 1) * cellSide - 1, (rect[3] - rect[1] + 1) * cellSide - 1);
    context.setLineDash([]);
  }
}

// ---- Palette and tools -----------------------------------------------------------------

let chosen = 'P'; // the character painted
const shortcuts = ['-', '#', 'P', 'o', 'T', 'x', 'E', 'D', '.', '*']; // keys 1 to 9, 0

function buildPalette() {
  const palette = $('palette');
  for (const kind of kinds) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.ch = kind.ch;
    button.title = `${kind.name} (${kind.ch})`;
    const image = picture(kind.cell, 0);
    const shown = document.createElement('canvas');
    shown.width = cellSide;
    shown.height = cellSide;
    shown.getContext('2d').drawImage(image, 0, 0);
    const key = shortcuts.indexOf(kind.ch);
    const label = document.createElement('span');
    label.innerHTML = '';
    label.append(kind.name, ' ');
    const code = document.createElement('code');
    code.textContent = kind.ch;
    label.append(code);
    if (key >= 0) {
      const shortcut = document.createElement('kbd');
      shortcut.textContent = String((key + 1) % 10);
      label.append(' ', shortcut);
    }
    button.append(shown, label);
    button.addEventListener('click', () => choose(kind.ch));
    palette.append(button);
  }
  choose(chosen);
}

function choose(ch) {
  chosen = ch;
  for (const button of $('palette').children) {
    button.classList.toggle('chosen', button.dataset.ch === ch);
  }
  if (toolName() === 'erase' || toolName() === 'pick') setTool('paint');
}

const toolName = () => document.querySelector('input[name="tool"]:checked').value;
function setTool(name) {
  document.querySelector(`input[name="tool"][value="${name}"]`).checked = true;
}

function say(text, isError) {
  const line = $('edit-message');
  line.textContent = text;
  line.classList.toggle('error', Boolean(isError));
}

function status(text, isError) {
  const line = $('editor-status');
  line.textContent = text;
  line.classList.toggle('error', Boolean(isError));
}

// Sets cells of the current map to the cell byte of a character, unless the game's limits
// forbid the result; says why then. Returns whether the board changed.
function setCells(map, indices, ch) {
  const cell = byChar.get(ch).cell;
  const cells = new Uint8Array(map.cells);
  for (const i of indices) cells[i] = cell;
  if (cells.every((c, i) => c === map.cells[i])) return false;
  const why = limitFault(map.width, map.height, cells);
  if (why) {
    say(`Not drawn: ${why}.`, true);
    return false;
  }
  map.cells = cells;
  say('');
  return true;
}

// The first limit of the game that a board breaks (a board without a player is allowed
// while it is drawn: the check says so).
function limitFault(width, height, cells) {
  const faults = tool.withBytes(cells, (at) => JSON.parse(tool.call(
    'tools_grid_faults', 'string', ['number', 'number', 'number'], [width, height, at])));
  const limit = faults.find((f) => f.fault === 'limit');
  return limit ? limit.message : '';
}

let dragRect = null; // [x0, y0, x1, y1] of a rectangle being drawn
let painting = false;

function cellAt(event) {
  const map = currentMap();
  const box = board.getBoundingClientRect();
  const x = Math.floor(((event.clientX - box.left) / box.width) * map.width);
  const y = Math.floor(((event.clientY - box.top) / box.height) * map.height);
  if (x < 0 || y < 0 || x >= map.width || y >= map.height) return null;
  return { x, y, index: y * map.width + x };
}

function paintAt(at) {
  const map = currentMap();
  const ch = toolName() === 'erase' ? floorChar : chosen;
  if (setCells(map, [at.index], ch)) {
    painted = true;
    changed({ light: true });
  }
}
let painted = false;
let beforePaint = null;

board.addEventListener('pointerdown', (event) => {
  if (playback) return;
  const at = cellAt(event);
  if (!at) return;
  board.setPointerCapture(event.pointerId);
  const map = currentMap();
  if (toolName() === 'pick') {
    const ch = kinds.find((k) => k.cell === map.cells[at.index])?.ch;
    if (ch) {
      choose(ch);
      say(`Picked ${byChar.get(ch).name}.`);
    }
    return;
  }
  painting = true;
  beforePaint = snapshot();
  painted = false;
  if (toolName() === 'rect') {
    dragRect = [at.x, at.y, at.x, at.y];
    drawBoard();
  } else {
    paintAt(at);
  }
});

board.addEventListener('pointermove', (event) => {
  if (!painting) return;
  const at = cellAt(event);
  if (!at) return;
  if (dragRect) {
    dragRect[2] = at.x;
    dragRect[3] = at.y;
    drawBoard();
  } else {
    paintAt(at);
  }
});

function endPaint() {
  if (!painting) return;
  painting = false;
  const map = currentMap();
  if (dragRect) {
    const [x0, y0, x1, y1] = dragRect;
    dragRect = null;
    const indices = [];
    for (let y = Math.min(y0, y1); y <= Math.max(y0, y1); ++y) {
      for (let x = Math.min(x0, x1); x <= Math.max(x0, x1); ++x) indices.push(y * map.width + x);
    }
    painted = setCells(map, indices, chosen);
  }
  if (painted) {
    undoStack.push(beforePaint);
    redoStack.length = 0;
    changed();
  } else {
    drawBoard();
  }
}
board.addEventListener('pointerup', endPaint);
board.addEventListener('pointercancel', endPaint);

// Grows (by 1) or shrinks (by -1) the current map at an edge.
function resize(edge, by) {
  const map = currentMap();
  const across = edge === 'left' || edge === 'right';
  const width = map.width + (across ? by : 0);
  const height = map.height + (across ? 0 : by);
  if (width < 1 || height < 1) {
    say('Not resized: a map keeps at least one row and one column.', true);
    return;
  }
  const cells = new Uint8Array(width * height).fill(byChar.get(wallChar).cell);
  const dx = edge === 'left' ? by : 0;
  const dy = edge === 'top' ? by : 0;
  for (let y = 0; y < map.height; ++y) {
    for (let x = 0; x < map.width; ++x) {
      const nx = x + dx;
      const ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < width && ny < height) {
        cells[ny * width + nx] = map.cells[y * map.width + x];
      }
    }
  }
  const why = limitFault(width, height, cells);
  if (why) {
    say(`Not resized: ${why}.`, true);
    return;
  }
  say('');
  edit(() => {
    const m = currentMap();
    m.width = width;
    m.height = height;
    m.cells = cells;
  });
}

// ---- Maps of the pack -------------------------------------------------------------------

function select(index) {
  current = Math.max(0, Math.min(index, maps().length - 1));
  stopPlayback();
  changed();
}

function nextNumber() {
  return Math.min(255, Math.max(0, ...maps().map((m) => m.number)) + 1);
}

function addMap(copy) {
  if (maps().length >= 255) {
    say('A pack holds at most 255 maps.', true);
    return;
  }
  edit(() => {
    const source = currentMap();
    const made = copy && source
      ? { ...source, cells: new Uint8Array(source.cells), solutions: [...source.solutions],
          number: nextNumber(), name: `${source.name} (copy)` }
      : newMap(nextNumber());
    const at = source ? items.indexOf(source) + 1 : items.length;
    items.splice(at, 0, made);
    current = maps().indexOf(made);
  });
}

function deleteMap() {
  if (maps().length <= 1) {
    say('A pack keeps at least one map.', true);
    return;
  }
  edit(() => {
    items.splice(items.indexOf(currentMap()), 1);
    current = Math.min(current, maps().length - 1);
  });
}

// Moves the current map by one place; the two maps swap their numbers too, so that the
// level screen keeps offering them in pack order.
function moveMap(by) {
  const list = maps();
  const other = list[current + by];
  if (!other) return;
  edit(() => {
    const map = currentMap();
    const a = items.indexOf(map);
    const b = items.indexOf(other);
    [items[a], items[b]] = [items[b], items[a]];
    [map.number, other.number] = [other.number, map.number];
    current += by;
  });
}

function nameItem(type) {
  let item = items.find((i) => i.type === type);
  if (!item) {
    item = { type, text: '' };
    items.splice(type === 'title' ? 0 : items.findIndex((i) => i.type !== 'title'), 0, item);
  }
  return item;
}

// ---- Solving ----------------------------------------------------------------------------

// A Web Worker of solver-worker.js, started when a message is first posted and started
// afresh after stop (a cancel) or a failure; its progress and its last report go to the
// two handlers. what names it in the report of a failure.
function workerSlot(what, onProgress, onReport) {
  let running = null;
  const stop = () => {
    if (running) running.terminate();
    running = null;
  };
  const post = (message) => {
    if (!running) {
      running = new Worker('solver-worker.js');
      running.onmessage = ({ data }) => {
        if (data.type === 'progress') onProgress(data.progress);
        else onReport(data.report);
      };
      running.onerror = (event) => {
        event.preventDefault();
        stop();
        onReport({ status: 'error', message: `the ${what} stopped: ${event.message}` });
      };
    }
    running.postMessage(message);
  };
  return { post, stop };
}

const solver = workerSlot('solver', showProgress, finishSolve);
let solving = null; // {resolve, started}

function showProgress(p) {
  $('solve-progress').textContent =
    `${p.proving ? 'proving: no solution under' : 'searching: estimate'} ${p.figure}` +
    ` · ${Math.round(p.stored).toLocaleString('en')} states · ${p.seconds.toFixed(1)} s` +
    ` · ${(p.memoryBytes / 1048576).toFixed(1)} MB`;
}

// Solves a map of the pack in the worker: a Promise of the solver's report.
function solve(number, options = {}) {
  if (solving) return Promise.reject(new Error('the solver is already busy'));
  const text = packText();
  const timeLimit = Number(options.timeLimit ?? $('solve-time').value) || 60;
  const optimal = Boolean(options.optimal ?? $('solve-optimal').checked);
  const memoryMB = Number(options.memoryMB ?? $('solve-memory').value) || 1024;
  $('solve').disabled = true;
  $('solve-cancel').disabled = false;
  $('solve-verdict').textContent = '';
  $('solve-progress').textContent = 'starting the solver\u2026';
  stopPlayback();
  return new Promise((resolve) => {
    solving = { resolve, number, text, optimal, timeLimit, memoryMB };
    solver.post({ text, number, timeLimit, optimal, memoryMB });
  });
}

function cancelSolve() {
  if (!solving) return;
  solver.stop();
  finishSolve({ status: 'cancelled' });
}

let lastSolution = null; // {number, moves, text}

function finishSolve(report) {
  if (!solving) return;
  const { resolve, number, text, optimal, timeLimit, memoryMB } = solving;
  solving = null;
  $('solve').disabled = false;
  $('solve-cancel').disabled = true;
  const verdict = $('solve-verdict');
  verdict.className = '';
  if (report.status === 'solved') {
    verdict.textContent = `Map ${number}: solved in ${report.turns} turns, ` + (report.proven
      ? 'proven shortest.' : report.undoLeftOut && optimal
        ? 'not proven shortest: shortest without undo, which the search does not try.' : optimal
        ? `not proven shortest: the limit stopped the proof; no solution has fewer than ${report.lowerBound} turns.`
        : 'not proven shortest ("shortest" proves it).');
    lastSolution = { number, moves: report.moves, text };
    startPlayback();
  } else if (report.status === 'undo') {
    verdict.textContent = `Map ${number}: no solution without undo; undo, which the search ` +
      'does not try, can switch the beams or reverse the conveyors here: no verdict.';
  } else if (report.status === 'unsolvable') {
    verdict.textContent = `Map ${number}: proven unsolvable: every state it can reach was seen, and none solves it.`;
  } else if (report.status === 'time' || report.status === 'memory') {
    verdict.textContent = `Map ${number}: no solution found: the ${report.status === 'time'
      ? `time limit of ${timeLimit} s` : `memory limit of ${memoryMB} MB`} was reached` +
      (report.lowerBound > 0 ? `; no solution has fewer than ${report.lowerBound} turns.` : '.');
  } else if (report.status === 'cancelled') {
    verdict.textContent = 'Cancelled.';
  } else {
    verdict.textContent = `Map ${number}: ${report.message || 'the solver failed'}`;
    verdict.className = 'error';
  }
  if (report.status !== 'cancelled' && report.seconds !== undefined) {
    $('solve-progress').textContent = `${Number(report.stored).toLocaleString('en')} states, ` +
      `${Number(report.seconds).toFixed(2)} s, ${(report.peakBytes / 1048576).toFixed(1)} MB`;
  } else if (report.status === 'cancelled') {
    $('solve-progress').textContent = '';
  }
  resolve(report);
}

// ---- Generating -------------------------------------------------------------------------

// The generator of tarvo-pack runs in a worker of its own (solver-worker.js again), so that
// a solve and a generation never wait for each other; cancelling ends that worker.
const generator = workerSlot('generator', showGenerateProgress, finishGenerate);
let generating = null; // {resolve, started}
let lastGenerated = null; // the text of the pack the last generation made

function showGenerateProgress(p) {
  $('generate-progress').textContent = `${p.drawn} candidates drawn, ${p.judged} judged by ` +
    `the solver, ${p.kept} good · ${p.seconds.toFixed(1)} s`;
}

// The options of the form (the fewest turns left empty: the generator's default); each
// given option overrides the form. A field that holds no number gives NaN, which
// optionsFault names; the module says what is out of range.
function generateOptions(given = {}) {
  const number = (id, empty = NaN) => {
    const field = $(id);
    if (field.validity.badInput) return NaN;
    return field.value.trim() === '' ? empty : Number(field.value);
  };
  const features = [...document.querySelectorAll('#gen-features input:checked')]
    .map((box) => box.value);
  return {
    width: number('gen-width'),
    height: number('gen-height'),
    boxes: number('gen-boxes'),
    players: number('gen-players'),
    features: features.length ? features.join(',') : 'none',
    seed: $('gen-seed').value.trim(),
    minTurns: number('gen-min-turns', 0),
    candidates: number('gen-candidates'),
    memoryMB: number('gen-memory'),
    timeLimit: number('gen-time'),
    ...given,
  };
}

function optionsFault(o) {
  const names = { width: 'The width', height: 'The height', boxes: 'Boxes', players: 'Players',
                  minTurns: 'The fewest turns', candidates: 'Candidates', memoryMB: 'Memory' };
  for (const [key, name] of Object.entries(names)) {
    if (!Number.isInteger(o[key])) return `${name} is a whole number.`;
  }
  if (!/^[0-9]+$/.test(String(o.seed))) return 'The seed is a whole number (0 or more).';
  if (!(o.timeLimit > 0)) return 'The time limit is a number of seconds above 0.';
  return '';
}

// Makes a new map in the worker and adds it at the end of the pack, selected: a Promise
// of the generator's report, with the new map's number when one was made.
function generate(given = {}) {
  if (generating) return Promise.reject(new Error('the generator is already busy'));
  const options = generateOptions(given);
  const fault = maps().length >= 255 ? 'A pack holds at most 255 maps.' : optionsFault(options);
  const verdict = $('generate-verdict');
  if (fault) {
    verdict.textContent = fault;
    verdict.className = 'error';
    return Promise.resolve({ status: 'error', message: fault });
  }
  $('generate').disabled = true;
  $('generate-cancel').disabled = false;
  verdict.textContent = '';
  verdict.className = '';
  $('generate-progress').textContent = 'starting the generator\u2026';
  return new Promise((resolve) => {
    generating = { resolve, options, started: performance.now() };
    generator.post({ kind: 'generate', ...options });
  });
}

function cancelGenerate() {
  if (!generating) return;
  generator.stop();
  finishGenerate({ status: 'cancelled' });
}

// The map of a pack the generator wrote, as an item of the editor, numbered to follow the
// pack's maps; null when the text holds none.
function generatedMap(text) {
  const parsed = parse(text);
  const map = parsed.items?.find((item) => item.type === 'map');
  return map ? { ...map, number: nextNumber() } : null;
}

function finishGenerate(report) {
  if (!generating) return;
  const { resolve, options } = generating;
  generating = null;
  $('generate').disabled = false;
  $('generate-cancel').disabled = true;
  const verdict = $('generate-verdict');
  verdict.className = '';
  $('generate-progress').textContent = report.seconds === undefined ? ''
    : `${report.drawn} candidates drawn, ${report.judged} judged by the solver · ` +
      `${Number(report.seconds).toFixed(1)} s`;
  const map = report.status === 'made' ? generatedMap(report.text) : null;
  if (map && maps().length < 255) {
    lastGenerated = report.text;
    edit(() => {
      const last = maps().at(-1);
      items.splice(last ? items.indexOf(last) + 1 : items.length, 0, map);
      current = maps().indexOf(map);
    });
    stopPlayback();
    verdict.textContent = `Map ${map.number} "${map.name}" generated: ${report.turns} turns, ` +
      (report.proven ? 'proven shortest'
        : `not proven shortest (no solution has fewer than ${report.lowerBound} turns)`) +
      '; its solution is stored.';
    // The next Generate makes another map; the same seed again makes this one.
    if (String(options.seed) === $('gen-seed').value.trim() &&
        BigInt(options.seed) < 999999999999999999n) {
      $('gen-seed').value = String(BigInt(options.seed) + 1n);
    }
    resolve({ ...report, number: map.number });
    return;
  }
  if (report.status === 'cancelled') {
    verdict.textContent = 'Cancelled.';
  } else {
    verdict.textContent = report.status === 'made'
      ? 'A pack holds at most 255 maps: the map was not added.'
      : report.status === 'time'
        ? `No map within the time limit of ${options.timeLimit} s. A longer time limit, ` +
          'fewer boxes or fewer candidates may give one.'
        : `No map: ${report.message || 'the generator failed'}.`;
    verdict.className = 'error';
  }
  resolve(report);
}

// ---- Playing a solution back ------------------------------------------------------------

let playback = null; // {frames, at, timer}

function replayFrames(text, number, moves) {
  const count = tool.call('tools_replay', 'number', ['string', 'number', 'string'],
                          [text, number, moves]);
  if (count < 0) return null;
  const at = tool.call('tools_bytes', 'number', [], []);
  const map = currentMap();
  const cells = map.width * map.height;
  const size = cells + 2 + 8;
  const bytes = tools.HEAPU8.slice(at, at + size * count);
  const frames = [];
  for (let f = 0; f < count; ++f) {
    const base = f * size;
    const view = new DataView(bytes.buffer, base + cells + 2, 8);
    frames.push({
      cells: bytes.slice(base, base + cells),
      active: bytes[base + cells],
      outcome: bytes[base + cells + 1],
      players: [0, 1, 2, 3].map((k) => view.getInt16(k * 2, true)),
    });
  }
  return frames;
}

function startPlayback() {
  if (!lastSolution) return;
  const map = currentMap();
  if (!map || map.number !== lastSolution.number || packText() !== lastSolution.text) return;
  const frames = replayFrames(lastSolution.text, lastSolution.number, lastSolution.moves);
  if (!frames) return;
  playback = { frames, at: 0, timer: null };
  $('playback').hidden = false;
  document.body.dataset.playback = 'on';
  showFrame();
}

function showFrame() {
  const { frames, at } = playback;
  const frame = frames[at];
  const turns = frames.length - 1;
  const outcome = frame.outcome === 1 ? ': solved' : frame.outcome === 2 ? ': lost' : '';
  $('pb-turn').textContent = `Turn ${at} of ${turns}${outcome}` +
    (at > 0 ? ` (move ${lastSolution.moves.replace(/\s/g, '')[at - 1]})` : '');
  $('pb-turn').dataset.turn = at;
  $('pb-turn').dataset.outcome = frame.outcome;
  drawBoard(frame);
}

function stepPlayback(to) {
  if (!playback) return;
  playback.at = Math.max(0, Math.min(to, playback.frames.length - 1));
  showFrame();
}

function togglePlay() {
  if (!playback) return;
  if (playback.timer) {
    clearInterval(playback.timer);
    playback.timer = null;
    $('pb-play').textContent = 'Play';
    return;
  }
  if (playback.at >= playback.frames.length - 1) playback.at = 0;
  $('pb-play').textContent = 'Pause';
  playback.timer = setInterval(() => {
    if (playback.at >= playback.frames.length - 1) {
      togglePlay();
      return;
    }
    stepPlayback(playback.at + 1);
  }, 1000 / Number($('pb-speed').value));
}

function stopPlayback() {
  if (!playback) return;
  if (playback.timer) clearInterval(playback.timer);
  playback = null;
  $('pb-play').textContent = 'Play';
  $('playback').hidden = true;
  delete document.body.dataset.playback;
  drawBoard();
}

function keepSolution() {
  if (!lastSolution) return;
  const map = maps().find((m) => m.number === lastSolution.number);
  if (!map) return;
  if (map.solutions.includes(lastSolution.moves)) {
    say('The map holds this solution already.');
    return;
  }
  edit(() => map.solutions.push(lastSolution.moves));
  say(`Kept as a Solution: line of map ${map.number}.`);
}

// ---- Play-test --------------------------------------------------------------------------

// Plays the current map in the game of the Play view: the pack goes into the receiver's
// plug-in folder and the game starts at this map; leaving the game comes back here.
function playTest() {
  const map = currentMap();
  const bytes = packBytes();
  if (!bytes) {
    status('The map cannot be played: the check shows errors.', true);
    return false;
  }
  if (typeof window.tarvoPlayTest !== 'function') {
    status('The game is still starting: try again in a moment.', true);
    return false;
  }
  const said = window.tarvoPlayTest(`${fileName}.map`, bytes, map.number);
  if (said.startsWith('error: ')) {
    status(said.slice(7), true);
    return false;
  }
  return true;
}

// ---- Showing it all ---------------------------------------------------------------------

let keepTimer = null;

// After every change: the fields, the board, the check; the work is kept a moment later.
// A light change is a cell painted in a stroke, which changes nothing but the board.
function changed({ light = false } = {}) {
  if (!light) showFields();
  if (playback && !painting) stopPlayback();
  requestCheck(packText());
  if (checked.seq === asked.seq) markCells(); // the map shown may be another one
  drawBoard();
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keep, 300);
}

function showFields() {
  const list = maps();
  const map = currentMap();
  const select = $('map-list');
  select.replaceChildren(...list.map((m, i) => new Option(`${m.number}: ${m.name}`, i)));
  select.value = String(current);
  $('pack-title').value = items.find((i) => i.type === 'title')?.text ?? '';
  $('pack-author').value = items.find((i) => i.type === 'author')?.text ?? '';
  $('file-name').value = fileName;
  $('map-number').value = map.number;
  $('map-name').value = map.name;
  $('map-size').textContent = `${map.width} x ${map.height} cells`;
  $('undo').disabled = !undoStack.length;
  $('redo').disabled = !redoStack.length;
  $('solutions').textContent = map.solutions.length
    ? `Stored solutions: ${map.solutions.map((s) => `${s.replace(/\s/g, '').length} turns`).join(', ')}`
    : '';
}

function bindControls() {
  $('undo').addEventListener('click', undo);
  $('redo').addEventListener('click', redo);
  $('save-txt').addEventListener('click', saveText);
  $('save-map').addEventListener('click', saveMap);
  $('open-builtin').addEventListener('click', async () => {
    const text = await (await fetch('builtin.txt')).text();
    const errors = openText(text, 'builtin.txt');
    status(errors.length ? 'The built-in pack does not open.' : 'Opened the built-in pack.',
           errors.length > 0);
  });
  $('new-pack').addEventListener('click', () => {
    edit(() => {
      items = emptyPack();
      current = 0;
    });
    status('A new pack.');
  });
  const file = $('editor-file');
  file.addEventListener('change', async () => {
    if (file.files[0]) await openFile(file.files[0]);
    file.value = '';
  });
  $('map-list').addEventListener('change', (e) => {
    select(Number(e.target.value));
    e.target.blur(); // the editor's keys work on the map chosen
  });
  $('map-add').addEventListener('click', () => addMap(false));
  $('map-duplicate').addEventListener('click', () => addMap(true));
  $('map-delete').addEventListener('click', deleteMap);
  $('map-up').addEventListener('click', () => moveMap(-1));
  $('map-down').addEventListener('click', () => moveMap(1));
  $('pack-title').addEventListener('change', (e) => edit(() => { nameItem('title').text = e.target.value; }));
  $('pack-author').addEventListener('change', (e) => edit(() => { nameItem('author').text = e.target.value; }));
  $('map-name').addEventListener('change', (e) => edit(() => { currentMap().name = e.target.value; }));
  $('map-number').addEventListener('change', (e) => {
    const number = Number(e.target.value);
    if (!Number.isInteger(number) || number < 1 || number > 255) {
      say('A map number is 1 to 255.', true);
      changed();
      return;
    }
    edit(() => { currentMap().number = number; });
  });
  $('file-name').addEventListener('change', (e) => {
    const name = e.target.value.trim().replace(/\.(txt|map)$/i, '');
    if (!/^[ -~]+$/.test(name) || name.includes('/') || name.length + 4 > 49) {
      say('A file name is 1 to 45 plain letters, digits and signs.', true);
    } else {
      fileName = name;
    }
    changed();
  });
  for (const button of document.querySelectorAll('#board-frame .edge button')) {
    button.addEventListener('click', () => resize(button.dataset.edge, Number(button.dataset.by)));
  }
  $('solve').addEventListener('click', () => solve(currentMap().number));
  $('solve-cancel').addEventListener('click', cancelSolve);
  $('generate').addEventListener('click', () => generate());
  $('generate-cancel').addEventListener('click', cancelGenerate);
  $('pb-first').addEventListener('click', () => stepPlayback(0));
  $('pb-back').addEventListener('click', () => stepPlayback(playback.at - 1));
  $('pb-forward').addEventListener('click', () => stepPlayback(playback.at + 1));
  $('pb-last').addEventListener('click', () => stepPlayback(Infinity));
  $('pb-play').addEventListener('click', togglePlay);
  $('pb-keep').addEventListener('click', keepSolution);
  $('pb-close').addEventListener('click', stopPlayback);
  $('playtest').addEventListener('click', playTest);

  const editorView = $('editor');
  editorView.addEventListener('dragover', (event) => event.preventDefault());
  editorView.addEventListener('drop', (event) => {
    event.preventDefault();
    event.stopPropagation();
    const dropped = event.dataTransfer.files[0];
    if (dropped) openFile(dropped);
  });

  window.addEventListener('keydown', (event) => {
    if (document.body.dataset.view !== 'editor') return;
    const typing = event.target.closest('input, select, textarea');
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && !event.altKey) {
      if (key === 'z' && !event.shiftKey) undo();
      else if (key === 'y' || (key === 'z' && event.shiftKey)) redo();
      else return;
      event.preventDefault();
      return;
    }
    if (typing || event.altKey || event.ctrlKey || event.metaKey) return;
    const tools = { b: 'paint', r: 'rect', e: 'erase', i: 'pick' };
    if (tools[key]) {
      setTool(tools[key]);
    } else if (/^[0-9]$/.test(event.key)) {
      choose(shortcuts[(Number(event.key) + 9) % 10]);
    } else if (key === 't') {
      playTest();
    } else {
      return;
    }
    event.preventDefault();
  });
  window.addEventListener('resize', () => drawBoard(playback ? playback.frames[playback.at] : null));
}

// ---- The view ---------------------------------------------------------------------------

function showView() {
  const editor = location.hash === '#editor';
  document.body.dataset.view = editor ? 'editor' : 'play';
  $('editor').hidden = !editor;
  $('play').hidden = editor;
  $('to-editor').classList.toggle('current', editor);
  $('to-play').classList.toggle('current', !editor);
  if (editor && tools) drawBoard(playback ? playback.frames[playback.at] : null);
  if (!editor) {
    window.dispatchEvent(new Event('resize'));
    document.getElementById('screen').focus();
  }
}
window.addEventListener('hashchange', showView);
showView();

// ---- Start ------------------------------------------------------------------------------

const api = {
  async open(text) {
    await started;
    const errors = openText(String(text));
    if (errors.length) {
      const error = new Error(errors.map((e) => `${e.line}:${e.col}: ${e.message}`).join('\n'));
      error.diagnostics = errors;
      throw error;
    }
  },
  text() {
    return packText();
  },
  async check() {
    await started;
    return (await checkNow()).map(({ severity, line, col, message }) => ({ severity, line, col, message }));
  },
  async solve(mapNumber, options = {}) {
    await started;
    const report = await solve(mapNumber, options);
    if (report.status === 'error' || report.status === 'fault') {
      throw new Error(report.message || 'the solver failed');
    }
    const status = ['time', 'memory', 'cancelled', 'undo'].includes(report.status)
      ? 'limit' : report.status;
    return { status, turns: report.turns, moves: report.moves, proven: report.proven };
  },
  // Makes a map with the form's options, each given one overriding it ({width, height,
  // boxes, players, features, seed, minTurns, candidates, memoryMB, timeLimit}), as the
  // Generate button does: the generator's report, with the new map's number when made.
  async generate(options = {}) {
    await started;
    return generate(options);
  },
  // The text of the pack the last generation made, as tarvo-pack generate writes it.
  lastGenerated: () => lastGenerated,
  async packBytes() {
    await started;
    const bytes = packBytes();
    if (!bytes) throw new Error('the pack has errors: the game would not load it');
    return bytes;
  },
  // For measuring: the milliseconds of the last check shown, the check alone in its worker.
  lastCheckMillis: () => lastCheckMillis,
};
window.tarvoEditor = api;

const started = (async () => {
  tools = await TarvoTools({ printErr: (line) => console.error(line) });
  kinds = tool.json('tools_cell_kinds');
  byChar = new Map(kinds.map((k) => [k.ch, k]));
  buildPalette();
  bindControls();
  if (!restoreKept()) items = emptyPack();
  document.body.dataset.editor = 'ready';
  changed();
})();

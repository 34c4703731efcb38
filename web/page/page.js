// The page around the receiver (tarvo.js): the canvas shows its screen, the keyboard is
// its remote control, and level packs that the player opens go into its plug-in folder.
// body's data-game ('loading', 'running', 'ended') and data-storage ('loading', 'loaded',
// 'saving', 'saved', 'unavailable') tell how things stand.
'use strict';

(() => {
  const width = 720;
  const height = 576;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const message = document.getElementById('message');
  const storage = document.getElementById('storage');
  const tv = document.getElementById('tv');
  const ended = document.getElementById('ended');
  let ready = false;

  function say(text, isError) {
    message.textContent = text;
    message.classList.toggle('error', Boolean(isError));
  }

  const storageTexts = {
    loading: '',
    loaded: 'Progress and packs are kept in this browser.',
    saving: 'Saving in this browser\u2026',
    saved: 'Progress and packs are kept in this browser.',
    unavailable: 'This browser keeps no storage for the page: progress is lost on a reload.',
  };

  window.Module = {
    print: (line) => console.log(line),
    printErr: (line) => console.error(line),
    tarvoShow(pixels) {
      const rgba = new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length);
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
    },
    tarvoStarted(playTest) {
      document.body.dataset.game = 'running';
      ended.hidden = true;
      document.getElementById('playtest-bar').hidden = !playTest;
      if (playTest) {
        document.body.dataset.playtest = 'running';
      } else {
        delete document.body.dataset.playtest;
      }
      say('');
    },
    tarvoEnded(result, playTest) {
      if (playTest) {
        // A game ended for a play-test, or a play-test ended: the next one starts at once;
        // the end of a play-test goes back to the editor.
        if (document.body.dataset.playtest === 'running') {
          delete document.body.dataset.playtest;
          document.getElementById('playtest-bar').hidden = true;
          if (location.hash !== '#editor') location.hash = '#editor';
        }
        return;
      }
      document.body.dataset.game = 'ended';
      document.getElementById('ended-why').textContent =
        result === 0 ? 'You left the game.' : `The game stopped with an error (${result}).`;
      ended.hidden = false;
      say((result === 0 ? 'You left the game.' : 'The game stopped with an error.') +
          ' Press a key of the remote (Enter, say) to start it again.', result !== 0);
    },
    tarvoStorage(state, error) {
      document.body.dataset.storage = state;
      storage.textContent = storageTexts[state] || '';
      if (error) console.error('storage:', error);
    },
    onRuntimeInitialized() {
      ready = true;
      const rows = document.querySelector('#keys tbody');
      for (const [remote, keys] of Module.tarvoKeyTable()) {
        const row = rows.insertRow();
        row.insertCell().textContent = remote;
        row.insertCell().textContent = keys;
      }
    },
  };

  // A key as tarvo-box's window names it: "Right", "Return", "Escape", "F5", "R",
  // "Keypad 0" ...
  function keyName(event) {
    if (event.code.startsWith('Numpad')) return 'Keypad ' + event.code.slice(6);
    if (event.key.startsWith('Arrow')) return event.key.slice(5);
    if (event.key === 'Enter') return 'Return';
    if (event.key.length === 1) return event.key.toUpperCase();
    return event.key;
  }

  // Keys told apart by where they are on the keyboard.
  const keyIds = new Map();
  const remoteKeys = new Set(); // ids of the keys that press a remote key
  function keyId(event) {
    const where = event.code || event.key;
    if (!keyIds.has(where)) keyIds.set(where, keyIds.size + 1);
    return keyIds.get(where);
  }

  // Keys are the remote's in the Play view only (the editor has keys of its own).
  function ours(event) {
    return ready && document.body.dataset.view !== 'editor' && !event.ctrlKey &&
      !event.metaKey && !event.altKey;
  }

  window.addEventListener('keydown', (event) => {
    if (!ours(event)) return;
    const id = keyId(event);
    if (!event.repeat && Module.tarvoKeyDown(keyName(event), id) !== 238) remoteKeys.add(id);
    // The remote's keys do nothing else on the page (F5 does not reload, Backspace does
    // not go back).
    if (remoteKeys.has(id)) event.preventDefault();
  });
  window.addEventListener('keyup', (event) => {
    if (!ready) return;
    const id = keyId(event);
    Module.tarvoKeyUp(id);
    if (remoteKeys.has(id)) event.preventDefault();
  });
  window.addEventListener('blur', () => {
    if (ready) Module.tarvoKeysReleased();
  });

  async function openPacks(files) {
    if (!ready) {
      say('The receiver is still starting: try again in a moment.', true);
      return;
    }
    const lines = [];
    let failed = false;
    for (const file of files) {
      const line = Module.tarvoOpenPack(file.name, new Uint8Array(await file.arrayBuffer()));
      failed = failed || line.startsWith('error: ');
      lines.push(line.replace(/^(ok|error): /, ''));
    }
    say(lines.join('\n'), failed);
  }

  const input = document.getElementById('pack');
  input.addEventListener('change', async () => {
    await openPacks([...input.files]);
    input.value = '';
    canvas.focus();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (document.body.dataset.view !== 'editor') openPacks([...event.dataTransfer.files]);
  });
  // The editor's play-test: its pack into the plug-in folder, its map at once in this view.
  window.tarvoPlayTest = (name, bytes, number) => {
    if (!ready) return 'error: the game is still starting: try again in a moment';
    const line = Module.tarvoPlayTest(name, bytes, number);
    if (line.startsWith('ok: ')) {
      document.body.dataset.playtest = 'starting';
      location.hash = '#play';
    }
    return line;
  };
  function endPlayTest() {
    if (ready && document.body.dataset.playtest === 'running') Module.tarvoEndPlayTest();
  }
  document.getElementById('back-to-editor').addEventListener('click', endPlayTest);
  // Going to the editor ends a play-test too.
  window.addEventListener('hashchange', () => {
    if (location.hash === '#editor') endPlayTest();
  });

  document.getElementById('restart').addEventListener('click', () => {
    if (ready) Module.tarvoRestart();
    canvas.focus();
  });

  // The screen as large as the window allows in whole multiples of its pixels, counted in
  // the display's own pixels, so that each pixel stays as wide as the others; in a window
  // smaller than the screen it shrinks to fit.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const top = tv.getBoundingClientRect().top + window.scrollY;
    const roomX = (document.documentElement.clientWidth - 32) * ratio / width;
    const roomY = (window.innerHeight - top - 16) * ratio / height;
    const room = Math.min(roomX, roomY);
    const times = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    tv.style.width = `${(width * times) / ratio}px`;
  }
  window.addEventListener('resize', fit);
  fit();
  canvas.focus();
})();

// The receiver's side of the page, built into tarvo.js: its plug-in folder in the
// browser's storage, and the calls through which the page hands it keys and packs.
//
// The plug-in folder /lib/quorin/plugins/ (configuration, progress file, level packs)
// lives in IndexedDB through IDBFS: it is loaded before the game starts and saved each
// time a file that was written there is closed, so nothing is lost on a reload. The page
// hears how the saving goes through Module.tarvoStorage(state, error): 'saving', 'saved'
// or 'unavailable' (the browser keeps no storage: the game plays, nothing is kept).

const tarvoPluginDir = '/lib/quorin/plugins';
let tarvoSaving = false;
let tarvoSaveAgain = false;

function tarvoPersist() {
  if (tarvoSaving) {
    tarvoSaveAgain = true;
    return;
  }
  tarvoSaving = true;
  Module.tarvoStorage('saving');
  FS.syncfs(false, (error) => {
    tarvoSaving = false;
    if (tarvoSaveAgain) {
      tarvoSaveAgain = false;
      tarvoPersist();
      return;
    }
    Module.tarvoStorage(error ? 'unavailable' : 'saved', error);
  });
}

Module.preRun = [].concat(Module.preRun || [], () => {
  FS.mkdirTree(tarvoPluginDir);
  FS.mount(IDBFS, {}, tarvoPluginDir);
  addRunDependency('tarvo-storage');
  FS.syncfs(true, (error) => {
    Module.tarvoStorage(error ? 'unavailable' : 'loaded', error);
    removeRunDependency('tarvo-storage');
  });
  // Every close of a file that was opened for writing in the folder saves it.
  const close = FS.close;
  FS.close = (stream) => {
    const written = (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
    const path = stream.path || '';
    close(stream);
    if (written && path.startsWith(tarvoPluginDir + '/')) tarvoPersist();
  };
});

// The page calls the receiver's functions directly, also while the game sleeps (ccall
// would wait for the game to end then). A text goes in as a copy in the receiver's memory.
function tarvoWithText(text, call) {
  const size = lengthBytesUTF8(text) + 1;
  const at = _malloc(size);
  stringToUTF8(text, at, size);
  try {
    return call(at);
  } finally {
    _free(at);
  }
}

// A key of the keyboard went down: name as tarvo-box's window names it, id tells the
// keys apart. The remote's key code it presses, or 238 for none.
Module.tarvoKeyDown = (name, id) => tarvoWithText(name, (at) => _web_key_down(at, id));
Module.tarvoKeyUp = (id) => _web_key_up(id);
Module.tarvoKeysReleased = () => _web_keys_released();
// Starts the game again after it ended.
Module.tarvoRestart = () => _web_restart();

// The keyboard's keys: [remote key, keyboard keys] a row.
Module.tarvoKeyTable = () =>
  UTF8ToString(_web_key_table())
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => line.split('\t'));

// The editor's play-test: the pack (file name, bytes) goes into the plug-in folder and
// its map number starts at once. A line for the player, "ok: ..." or "error: ...".
Module.tarvoPlayTest = (name, bytes, number) => {
  const at = _malloc(Math.max(bytes.length, 1));
  HEAPU8.set(bytes, at);
  try {
    return tarvoWithText(name, (text) =>
      UTF8ToString(_web_play_test(text, at, bytes.length, number)));
  } finally {
    _free(at);
  }
};
Module.tarvoEndPlayTest = () => _web_end_play_test();

// A level pack the player opened (file name, bytes as a Uint8Array) goes into the
// plug-in folder. The answer is a line for the player, "ok: ..." or "error: ...".
Module.tarvoOpenPack = (name, bytes) => {
  const at = _malloc(Math.max(bytes.length, 1));
  HEAPU8.set(bytes, at);
  try {
    return tarvoWithText(name, (text) => UTF8ToString(_web_open_pack(text, at, bytes.length)));
  } finally {
    _free(at);
  }
};

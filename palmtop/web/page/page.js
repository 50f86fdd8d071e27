// The page around the virtual palmtop: loads a zip as drive C:, powers the
// palmtop on (glyphary.js, one machine a power-on), shows its screen, types
// the user's keys, sounds its tones, keeps drive C: in the browser
// (storage.js) and gives it back as a zip. A drive kept from an earlier
// visit powers the palmtop on when the page loads.
// document.body.dataset.state: idle, then running once the program waits
// for its first key, off after power-off; dataset.keyWaits counts the
// program's waits for a key since the page loaded; dataset.kept is yes
// while the browser holds drive C:'s latest state, no when it could not
// keep it; dataset.flashes counts the beeps seen (the sound off), and
// dataset.flashing is yes while one shows.

import { KeyTranslator, wheelKeys } from './keys.js';
import { FolderDrive, KeptDrive } from './storage.js';
import { readZip, writeZip, ZipError } from './zip.js';

// The canvas's pixels as words, red in the lowest byte.
const kInkWord = 0xff22241e;
const kPaperWord = 0xffa4c0b4;
const kShortestFlashMs = 150;
const kPowerOff = -1;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const image = context.createImageData(canvas.width, canvas.height);
const imageWords = new Uint32Array(image.data.buffer);
const message = document.getElementById('message');
const powerButton = document.getElementById('power');

// Drive C: as the page keeps it while the palmtop is off: its entries in
// the zip's form ({ path, directory, data, modified }).
let driveC = null;
let machine = null; // the running palmtop's module, until it powers off
let poweredOff = null; // resolves once it has
let endOfRun = () => {};
const keys = [];
let keyWaiter = null;
let powerOffAsked = false;
let unsavedEditorChanges = false;
let lastFrame = null; // { pointer, bytesPerRow } in the running machine's memory
let flashUntil = 0;
let flashEnd = null;
let flashes = 0;
let keyWaits = 0;
let keeping = null; // a drive being kept whole, which the next updates wait for
let folderDrive = null; // the local folder that is drive C:, when the user opened one
const keptDrive = await KeptDrive.open('C').catch(() => null);

function say(text, isError = false) {
  message.textContent = text;
  message.classList.toggle('error', isError);
}

// The one-bit framebuffer onto the canvas, ink and paper (swapped while a beep flashes).
function draw(pixels, bytesPerRow, inverted = false) {
  const [on, off] = inverted ? [kPaperWord, kInkWord] : [kInkWord, kPaperWord];
  let at = 0;
  for (let y = 0; y < canvas.height; y++) {
    const row = y * bytesPerRow;
    for (let x = 0; x < canvas.width; x += 8) {
      const byte = pixels[row + (x >> 3)];
      for (let bit = 0x80; bit; bit >>= 1) imageWords[at++] = byte & bit ? on : off;
    }
  }
  context.putImageData(image, 0, 0);
}

// Writes what changed on drive C: to the browser's storage; a failure is
// told, and leaving the page then asks first.
async function keepDriveC() {
  if (!machine || !(folderDrive || keptDrive)) return;
  const { FS } = machine; // the power may go off meanwhile
  try {
    if (folderDrive) {
      const refused = await folderDrive.update(FS, '/drives/C');
      document.body.dataset.kept = refused.length ? 'no' : 'yes';
      if (refused.length) say(`Another program changed ${refused.join(', ')} in ${folderDrive.name}: not overwritten.`, true);
      return;
    }
    await keeping;
    await keptDrive.update(FS, '/drives/C');
    document.body.dataset.kept = 'yes';
  } catch (error) {
    document.body.dataset.kept = 'no';
    say(`Drive C: could not be kept in this browser (${error.message}): download it as a zip.`, true);
  }
}

function frameOf(pointer, bytesPerRow) {
  lastFrame = { pointer, bytesPerRow };
  return machine.HEAPU8.subarray(pointer, pointer + bytesPerRow * canvas.height);
}

// The largest whole scale at which the screen fits the window.
function fitScreen() {
  const room = document.fullscreenElement ? 0 : canvas.getBoundingClientRect().top + 16;
  const scale = Math.max(1, Math.floor(Math.min((innerWidth - 16) / canvas.width, (innerHeight - room) / canvas.height)));
  canvas.style.width = `${canvas.width * scale}px`;
  canvas.style.height = `${canvas.height * scale}px`;
}

// Tones through Web Audio, once the user has given the page a gesture.
const sound = {
  context: null,
  oscillator: null,
  hertz: 0,
  wake() {
    if (!this.context && window.AudioContext) this.context = new AudioContext();
    if (this.context?.state === 'suspended') this.context.resume();
  },
  heard() {
    return document.getElementById('sound').checked && this.context?.state === 'running';
  },
  set(hertz) {
    this.hertz = hertz;
    this.oscillator?.stop();
    this.oscillator = null;
    if (hertz <= 0 || !this.heard()) return;
    const gain = this.context.createGain();
    gain.gain.value = 0.08;
    gain.connect(this.context.destination);
    this.oscillator = new OscillatorNode(this.context, { type: 'square', frequency: hertz });
    this.oscillator.connect(gain);
    this.oscillator.start();
  },
};

// The beep seen when it is not heard: the screen in inverse for `milliseconds`.
function flash(milliseconds) {
  flashUntil = Math.max(flashUntil, Date.now() + milliseconds);
  document.body.dataset.flashes = ++flashes;
  document.body.dataset.flashing = 'yes';
  clearTimeout(flashEnd);
  flashEnd = setTimeout(() => {
    flashUntil = 0;
    if (machine && lastFrame) draw(frameOf(lastFrame.pointer, lastFrame.bytesPerRow), lastFrame.bytesPerRow);
    document.body.dataset.flashing = 'no';
  }, flashUntil - Date.now());
}

function typeKeys(typed) {
  keys.push(...typed);
  if (keyWaiter && keys.length) {
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve(keys.shift());
  }
}

// What the program asks of the page (web_runner.cpp).
const palmtopSide = {
  async nextKey(pointer, bytesPerRow, unsaved) {
    unsavedEditorChanges = unsaved !== 0;
    draw(frameOf(pointer, bytesPerRow), bytesPerRow, Date.now() < flashUntil);
    await keepDriveC();
    document.body.dataset.state = 'running';
    document.body.dataset.keyWaits = ++keyWaits;
    if (powerOffAsked) return kPowerOff;
    if (keys.length) return keys.shift();
    return new Promise((resolve) => {
      keyWaiter = resolve;
    });
  },
  async delay(pointer, bytesPerRow, milliseconds) {
    if (sound.hertz > 0 && !sound.heard()) flash(Math.max(kShortestFlashMs, milliseconds));
    draw(frameOf(pointer, bytesPerRow), bytesPerRow, Date.now() < flashUntil);
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
  },
  tone(hertz) {
    sound.set(hertz);
  },
  poweredOff(pointer, bytesPerRow, status) {
    draw(frameOf(pointer, bytesPerRow).slice(), bytesPerRow);
    driveC = readDrive(machine.FS, '/drives/C');
    keepDriveC();
    sound.set(0);
    if (status !== 0) say(`The palmtop stopped (status ${status}).`, true);
    machine = null;
    document.body.dataset.state = 'off';
    powerButton.textContent = 'Power on';
    endOfRun();
  },
};

// Lays a drive's entries out as a folder of the machine's file system.
function layOutDrive(FS, root, entries) {
  FS.mkdirTree(root);
  for (const entry of entries) {
    const path = `${root}/${entry.path.join('/')}`;
    if (entry.directory) {
      FS.mkdirTree(path);
    } else {
      FS.writeFile(path, entry.data);
      if (entry.modified) FS.utime(path, entry.modified.getTime(), entry.modified.getTime());
    }
  }
}

// A drive's folder as entries, folders before what they hold. The
// temporaries DOS writes new files under before they take their names are
// no part of it.
function readDrive(FS, root, path = []) {
  const entries = [];
  const folder = [root, ...path].join('/');
  for (const name of FS.readdir(folder).sort()) {
    if (name === '.' || name === '..' || /^\.glyphary-.*\.tmp$/.test(name)) continue;
    const full = `${folder}/${name}`;
    const status = FS.stat(full);
    if (FS.isDir(status.mode)) {
      entries.push({ path: [...path, name], directory: true, modified: status.mtime });
      entries.push(...readDrive(FS, root, [...path, name]));
    } else if (FS.isFile(status.mode)) {
      entries.push({ path: [...path, name], directory: false, data: FS.readFile(full), modified: status.mtime });
    }
  }
  return entries;
}

async function powerOn() {
  if (machine || !driveC) return;
  powerOffAsked = false;
  keys.length = 0;
  poweredOff = new Promise((resolve) => {
    endOfRun = resolve;
  });
  const entries = driveC;
  machine = await window.Glyphary({
    palmtop: palmtopSide,
    preRun: [(module) => layOutDrive(module.FS, '/drives/C', entries)],
    printErr: (line) => console.error(line),
  });
  (folderDrive ?? keptDrive)?.remember(machine.FS, '/drives/C');
  powerButton.textContent = 'Power off';
  machine.callMain([]);
}

// The power switch: the program ends at its next key wait.
async function powerOffNow() {
  if (!machine) return;
  if (unsavedEditorChanges && !confirm('The icon editor holds changes that are not saved. Discard them and power off?')) return;
  powerOffAsked = true;
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve(kPowerOff);
  }
  await poweredOff;
}

async function loadZip(file) {
  let entries;
  try {
    entries = await readZip(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    if (!(error instanceof ZipError)) throw error;
    say(`${file.name} is not loaded: ${error.message}.`, true);
    return;
  }
  if (machine) {
    unsavedEditorChanges = false;
    await powerOffNow();
  }
  driveC = entries;
  folderDrive = null;
  say(`${file.name} is drive C:.`);
  keeping = keptDrive?.replace(entries).then(
    () => {
      document.body.dataset.kept = 'yes';
    },
    (error) => {
      document.body.dataset.kept = 'no';
      say(`${file.name} is drive C:, but this browser could not keep it (${error.message}).`, true);
    },
  );
  await powerOn();
  canvas.focus();
}

// A real local folder as drive C:, written back in place.
async function openFolder() {
  let folder;
  try {
    folder = await window.showDirectoryPicker({ mode: 'readwrite' });
  } catch {
    return; // the user said no
  }
  const drive = new FolderDrive(folder);
  const entries = await drive.load();
  if (machine) {
    unsavedEditorChanges = false;
    await powerOffNow();
  }
  folderDrive = drive;
  driveC = entries;
  say(`The folder ${folder.name} is drive C:.`);
  await powerOn();
  canvas.focus();
}

function download() {
  const entries = machine ? readDrive(machine.FS, '/drives/C') : driveC;
  if (!entries) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([writeZip(entries)], { type: 'application/zip' }));
  link.download = 'glyphary-c.zip';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.();
}

const translator = new KeyTranslator();
canvas.addEventListener('keydown', (event) => {
  sound.wake();
  const { keys: typed, handled, fullScreen } = translator.keyDown(event);
  if (handled) event.preventDefault();
  if (fullScreen) toggleFullScreen();
  if (machine) typeKeys(typed);
});
canvas.addEventListener('keyup', (event) => {
  const typed = translator.keyUp(event);
  if (typed.length) event.preventDefault();
  if (machine) typeKeys(typed);
});
canvas.addEventListener('blur', () => translator.interrupted());
canvas.addEventListener('mousedown', () => {
  sound.wake();
  translator.interrupted();
});
canvas.addEventListener('wheel', (event) => {
  event.preventDefault();
  if (machine) typeKeys(wheelKeys(event.deltaY));
}, { passive: false });

document.getElementById('load-zip').addEventListener('change', (event) => {
  const [file] = event.target.files;
  event.target.value = '';
  if (file) loadZip(file);
});
document.getElementById('download').addEventListener('click', download);
const openFolderButton = document.getElementById('open-folder');
openFolderButton.hidden = !window.showDirectoryPicker;
openFolderButton.addEventListener('click', openFolder);
document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
powerButton.addEventListener('click', () => {
  sound.wake();
  if (machine) powerOffNow();
  else if (driveC) powerOn().then(() => canvas.focus());
  else say('Load a zip of icons first: it becomes drive C:.');
});
addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);
addEventListener('beforeunload', (event) => {
  if ((machine && unsavedEditorChanges) || document.body.dataset.kept === 'no') event.preventDefault();
});
fitScreen();
draw(new Uint8Array(80 * 200), 80);
const kept = await keptDrive?.load().catch(() => null);
if (kept && !driveC) {
  driveC = kept;
  document.body.dataset.kept = 'yes';
  say('Drive C: as this browser kept it.');
  await powerOn();
  canvas.focus();
}

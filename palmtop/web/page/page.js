// The page around the virtual palmtop: holds drives A:, B:, C: and E:
// (drive.js), each loaded from a zip or a local folder and read-only where
// the user ticks it so, powers the palmtop on over them (glyphary.js, one
// machine a power-on), shows its screen, types the user's keys, sounds its
// tones, and writes each change the program makes through to where the
// drive's files live (storage.js) before the program goes on. A drive
// loaded from a zip is kept in the browser, and the drives kept power the
// palmtop on when the page loads.
// document.body.dataset.state: idle, then running once the program waits
// for its first key, off after power-off; dataset.keyWaits counts the
// program's waits for a key since the page loaded; dataset.kept is yes
// while the browser holds the latest state of every drive loaded, no when
// it could not keep one; dataset.flashes counts the beeps seen (the sound
// off), and dataset.flashing is yes while one shows.

import { Drive } from './drive.js';
import { droppedFolder, pickedFolder } from './folder_reads.js';
import { KeyTranslator, wheelKeys } from './keys.js';
import { Conflict, FolderDrive, KeptDrive } from './storage.js';
import { readZip, writeZip, ZipError } from './zip.js';

// The canvas's pixels as words, red in the lowest byte.
const kInkWord = 0xff22241e;
const kPaperWord = 0xffa4c0b4;
const kShortestFlashMs = 150;
const kPowerOff = -1;
const kLetters = ['A', 'B', 'C', 'E'];
const kReadOnlySetting = 'glyphary-read-only'; // localStorage: the letters ticked read-only

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const message = document.getElementById('message');
const powerButton = document.getElementById('power');

// The program, compiled as the page loads (index.html); glyphary.js,
// which runs it, has run before this script (both deferred).
const program = window.glypharyProgram;
// The drives the browser kept from an earlier visit, read while the page sets itself up.
const keptDrives = Promise.all(kLetters.map(async (letter) => {
  const store = await KeptDrive.open(letter).catch(() => null);
  return { letter, store, entries: await store?.load().catch(() => null) };
}));
const drives = new Map(); // letter -> Drive
const unkept = new Set(); // the letters of drives the browser could not keep
let machine = null; // the running palmtop's module, until it powers off
let mapped = null; // while it runs: letter -> { drive, readOnly, entries } as it was powered on with
let poweredOff = null; // resolves once it has
let endOfRun = () => {};
const keys = [];
let keyWaiter = null;
let powerOffAsked = false;
let unsavedEditorChanges = false;
let flashUntil = 0;
let flashEnd = null;
let flashes = 0;
let keyWaits = 0;

function say(text, isError = false) {
  message.textContent = text;
  message.classList.toggle('error', isError);
}

// The running machine's screen onto the canvas, ink and paper (swapped while a beep flashes).
function draw(inverted = false) {
  const [on, off] = inverted ? [kPaperWord, kInkWord] : [kInkWord, kPaperWord];
  const words = machine._GlypharyCanvasWords(on, off);
  const bytes = new Uint8ClampedArray(machine.HEAPU8.buffer, words, canvas.width * canvas.height * 4);
  context.putImageData(new ImageData(bytes, canvas.width, canvas.height), 0, 0);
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
    if (machine) draw();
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

// What the program asks of the page (web_runner.cpp, browser_store.cpp).
const palmtopSide = {
  // The drive the machine maps at `letter`: { readOnly, entries }, or nothing.
  drive(letter) {
    return mapped.get(letter);
  },
  storeFile(letter, path, data) {
    return mapped.get(letter).drive.storeFile(path, data);
  },
  renameEntry(letter, from, to) {
    return mapped.get(letter).drive.renameEntry(from, to);
  },
  removeFile(letter, path) {
    return mapped.get(letter).drive.removeFile(path);
  },
  async nextKey(unsaved) {
    unsavedEditorChanges = unsaved !== 0;
    draw(Date.now() < flashUntil);
    document.body.dataset.state = 'running';
    document.body.dataset.keyWaits = ++keyWaits;
    if (powerOffAsked) return kPowerOff;
    if (keys.length) return keys.shift();
    return new Promise((resolve) => {
      keyWaiter = resolve;
    });
  },
  async delay(milliseconds) {
    if (sound.hertz > 0 && !sound.heard()) flash(Math.max(kShortestFlashMs, milliseconds));
    draw(Date.now() < flashUntil);
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
  },
  tone(hertz) {
    sound.set(hertz);
  },
  poweredOff(status) {
    draw();
    sound.set(0);
    if (status !== 0) say(`The palmtop stopped (status ${status}).`, true);
    machine = null;
    mapped = null;
    document.body.dataset.state = 'off';
    powerButton.textContent = 'Power on';
    endOfRun();
  },
};

async function powerOn() {
  if (machine || !drives.size) return;
  powerOffAsked = false;
  keys.length = 0;
  poweredOff = new Promise((resolve) => {
    endOfRun = resolve;
  });
  mapped = new Map([...drives].map(([letter, drive]) => [letter, { drive, readOnly: drive.readOnly, entries: drive.entries() }]));
  machine = await window.Glyphary({
    palmtop: palmtopSide,
    printErr: (line) => console.error(line),
    instantiateWasm(imports, receive) {
      program.then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)));
      return {};
    },
  });
  powerButton.textContent = 'Power off';
  machine.callMain([]);
  requestAnimationFrame(() => canvas.focus()); // laid out with the frame's paint, not before it is told
}

// The power switch: the program ends at its next key wait. False where the
// user chose to keep the icon editor's unsaved changes.
async function powerOffNow() {
  if (!machine) return true;
  if (unsavedEditorChanges && !confirm('The icon editor holds changes that are not saved. Discard them and power off?')) return false;
  powerOffAsked = true;
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve(kPowerOff);
  }
  await poweredOff;
  return true;
}

function readOnlyLetters() {
  return localStorage.getItem(kReadOnlySetting) ?? '';
}

function rowOf(letter) {
  return document.querySelector(`#drives tr[data-drive="${letter}"]`);
}

function showDrive(letter) {
  const row = rowOf(letter);
  row.classList.toggle('loaded', drives.has(letter));
  row.querySelector('.source').textContent = drives.get(letter)?.source ?? '';
}

function setKept(letter, kept) {
  if (kept) unkept.delete(letter);
  else unkept.add(letter);
  document.body.dataset.kept = unkept.size ? 'no' : 'yes';
}

function newDrive(letter, entries, store, source) {
  return new Drive(entries, {
    store,
    source,
    readOnly: readOnlyLetters().includes(letter),
    onRefused: (error) =>
      say(error instanceof Conflict
        ? `Another program changed ${error.path} in ${source}: the palmtop left it as it is.`
        : `Drive ${letter}: could not keep a change (${error.message}), so the palmtop refused it.`, true),
  });
}

// Makes `drive` drive `letter` (none: removes it), powering the palmtop
// off and on again over the new drives. False where the user kept the
// editor's changes instead.
async function changeDrive(letter, drive) {
  if (!(await powerOffNow())) return false;
  if (drive) drives.set(letter, drive);
  else drives.delete(letter);
  showDrive(letter);
  await powerOn();
  return true;
}

async function loadZip(letter, file) {
  let entries;
  try {
    entries = await readZip(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    if (!(error instanceof ZipError)) throw error;
    say(`${file.name} is not loaded: ${error.message}.`, true);
    return;
  }
  await loadCopy(letter, entries, file.name);
}

// A folder dropped on drive `letter`'s row (or the screen, for C:), or a zip.
async function loadDropped(letter, item) {
  const entry = item.webkitGetAsEntry?.();
  if (entry?.isDirectory) await loadCopy(letter, await droppedFolder(entry), entry.name);
  else if (item.kind === 'file') await loadZip(letter, item.getAsFile());
}

// `entries` copied in as drive `letter`, kept in the browser.
async function loadCopy(letter, entries, source) {
  const store = await KeptDrive.open(letter).catch(() => null);
  const drive = newDrive(letter, entries, store, source);
  // Changes wait for the drive to be kept whole; where it cannot be, the page alone holds it.
  drive.ready = (store ? store.replace(entries) : Promise.reject(new Error('no storage'))).then(
    () => setKept(letter, true),
    (error) => {
      drive.store = null;
      setKept(letter, false);
      say(`${source} is drive ${letter}:, but this browser could not keep it (${error.message}).`, true);
    },
  );
  if (await changeDrive(letter, drive)) say(`${source} is drive ${letter}:.`);
}

// A real local folder as drive `letter`, written in place.
async function openFolder(letter) {
  let folder;
  try {
    folder = await window.showDirectoryPicker({ id: `glyphary-${letter}`, mode: 'readwrite' });
  } catch {
    return; // the user said no
  }
  const store = new FolderDrive(folder);
  let entries;
  try {
    entries = await store.load();
  } catch (error) {
    say(`The folder ${folder.name} could not be read (${error.message}).`, true);
    return;
  }
  const drive = newDrive(letter, entries, store, `the folder ${folder.name}`);
  if (!(await changeDrive(letter, drive))) return;
  await (await KeptDrive.open(letter))?.forget().catch(() => {});
  setKept(letter, true);
  say(`The folder ${folder.name} is drive ${letter}:.`);
}

async function removeDrive(letter) {
  if (!(await changeDrive(letter, null))) return;
  await (await KeptDrive.open(letter))?.forget().catch(() => {});
  setKept(letter, true);
  say(`Drive ${letter}: is removed.`);
}

async function setReadOnly(letter, readOnly) {
  const letters = readOnlyLetters().replace(letter, '');
  localStorage.setItem(kReadOnlySetting, readOnly ? letters + letter : letters);
  const drive = drives.get(letter);
  if (!drive) return;
  drive.readOnly = readOnly;
  if (machine) await changeDrive(letter, drive);
}

function download(letter) {
  const drive = drives.get(letter);
  if (!drive) return;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([writeZip(drive.entries())], { type: 'application/zip' }));
  link.download = `glyphary-${letter.toLowerCase()}.zip`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function acceptDrops(element, letter) {
  element.addEventListener('dragover', (event) => event.preventDefault());
  element.addEventListener('drop', (event) => {
    event.preventDefault();
    const [item] = event.dataTransfer.items;
    if (item) loadDropped(letter, item);
  });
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

for (const letter of kLetters) {
  const row = rowOf(letter);
  row.querySelector('.load-zip').addEventListener('change', (event) => {
    const [file] = event.target.files;
    event.target.value = '';
    if (file) loadZip(letter, file);
  });
  row.querySelector('.load-folder').addEventListener('change', async (event) => {
    const { files } = event.target;
    if (files.length) await loadCopy(letter, await pickedFolder(files), files[0].webkitRelativePath.split('/')[0]);
    event.target.value = '';
  });
  acceptDrops(row, letter);
  const openFolderButton = row.querySelector('.open-folder');
  openFolderButton.hidden = !window.showDirectoryPicker;
  openFolderButton.addEventListener('click', () => openFolder(letter));
  row.querySelector('.download').addEventListener('click', () => download(letter));
  row.querySelector('.remove').addEventListener('click', () => removeDrive(letter));
  const readOnly = row.querySelector('.read-only');
  readOnly.checked = readOnlyLetters().includes(letter);
  readOnly.addEventListener('change', () => setReadOnly(letter, readOnly.checked));
}
acceptDrops(canvas, 'C');
document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
powerButton.addEventListener('click', () => {
  sound.wake();
  if (machine) powerOffNow();
  else if (drives.size) powerOn();
  else say('Load a zip of icons first: it becomes drive C:.');
});
addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);
addEventListener('beforeunload', (event) => {
  if ((machine && unsavedEditorChanges) || unkept.size) event.preventDefault();
});
// Laid out at the next frame, after the power-on over the drives kept
// (read from local storage, they come before it): its first frame is the
// screen's first.
requestAnimationFrame(fitScreen);
for (const { letter, store, entries } of await keptDrives) {
  if (!entries || drives.has(letter)) continue;
  drives.set(letter, newDrive(letter, entries, store, 'kept in this browser'));
  showDrive(letter);
}
if (drives.size && !machine) {
  document.body.dataset.kept = 'yes';
  say('The drives as this browser kept them.');
  await powerOn();
} else if (!machine) {
  const paper = context.createImageData(canvas.width, canvas.height);
  new Uint32Array(paper.data.buffer).fill(kPaperWord);
  context.putImageData(paper, 0, 0);
}

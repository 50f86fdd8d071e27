// The page's key mapping under node: the pairs each browser key gives, as
// the desktop window gives them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { KeyTranslator, kKeyMenu, kTyped, wheelKeys } from '../../palmtop/web/page/keys.js';

const down = (key, more = {}) => ({ key, repeat: false, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, ...more });

test('each key types its pair, or nothing, and says whether the browser keeps it', () => {
  const cases = [
    [down('Tab'), [0x0f09], true],
    [down('Tab', { shiftKey: true }), [0x0f00], true],
    [down('Enter'), [0x1c0d], true],
    [down('Escape'), [0x011b], true],
    [down('Backspace'), [0x0e08], true],
    [down('ArrowUp'), [0x4800], true],
    [down('ArrowRight'), [0x4d00], true],
    [down('F1'), [0x3b00], true],
    [down('F10'), [0x4400], true],
    [down('F11'), [kKeyMenu], true],
    [down('ContextMenu'), [kKeyMenu], true],
    [down('F12'), [], false],
    [down('a'), [kTyped | 0x61], true],
    [down('A', { shiftKey: true }), [kTyped | 0x41], true],
    [down('\u00e9'), [kTyped | 0x82], true],
    [down('\u20ac'), [], true], // no such character in code page 437
    [down('c', { ctrlKey: true }), [], false],
    [down('Shift'), [], false],
    [down('Enter', { altKey: true }), [], true],
  ];
  for (const [event, keys, handled] of cases) {
    const got = new KeyTranslator().keyDown(event);
    assert.deepEqual([got.keys, got.handled], [keys, handled], JSON.stringify(event));
  }
  assert.equal(new KeyTranslator().keyDown(down('Enter', { altKey: true })).fullScreen, true);
});

test('Alt opens the menu only when released alone', () => {
  const alone = new KeyTranslator();
  alone.keyDown(down('Alt'));
  alone.keyDown(down('Alt', { repeat: true, altKey: true }));
  assert.deepEqual(alone.keyUp({ key: 'Alt' }), [kKeyMenu]);
  assert.deepEqual(alone.keyUp({ key: 'Alt' }), [], 'a second release alone is no menu key');

  const withKey = new KeyTranslator();
  withKey.keyDown(down('Alt'));
  withKey.keyDown(down('x', { altKey: true }));
  assert.deepEqual(withKey.keyUp({ key: 'Alt' }), []);

  const clicked = new KeyTranslator();
  clicked.keyDown(down('Alt'));
  clicked.interrupted();
  assert.deepEqual(clicked.keyUp({ key: 'Alt' }), []);
});

test('the wheel: a notch away is Up, towards the user Down', () => {
  assert.deepEqual(wheelKeys(-100), [0x4800]);
  assert.deepEqual(wheelKeys(300), [0x5000, 0x5000, 0x5000]);
  assert.deepEqual(wheelKeys(4), [0x5000], 'a touchpad\'s small move is one notch');
  assert.deepEqual(wheelKeys(0), []);
});

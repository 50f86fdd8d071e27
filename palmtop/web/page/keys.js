// The browser's keyboard as the palmtop's, mapped as the desktop window maps
// its keys: each key the page hands the program is charCode | scanCode << 8.
// Alt pressed and released alone, F11 and the menu key open the menu bar;
// printable characters come from the key's own text, so the user's
// keyboard layout decides them.

import { codeOfCharacter } from './code_page.js';

export const kKeyMenu = 0xc8 << 8;
// A typed character of code page 437: the program gives it its scan code.
export const kTyped = 0x10000;

const kSpecialKeys = {
  Tab: 0x0f09,
  Enter: 0x1c0d,
  Escape: 0x011b,
  Backspace: 0x0e08,
  ArrowUp: 0x4800,
  ArrowDown: 0x5000,
  ArrowLeft: 0x4b00,
  ArrowRight: 0x4d00,
  F11: kKeyMenu,
  ContextMenu: kKeyMenu,
};
const kShiftTab = 0x0f00;

export class KeyTranslator {
  #altAlone = false;

  // The keys a keydown types (none for most), and whether the browser's own
  // use of it is to be stopped. Alt+Enter types nothing: it is the page's
  // full-screen switch (`fullScreen`).
  keyDown(event) {
    if (event.key === 'Alt') {
      if (!event.repeat) this.#altAlone = true;
      return { keys: [], handled: true };
    }
    this.#altAlone = false;
    if (event.altKey && event.key === 'Enter') return { keys: [], handled: true, fullScreen: true };
    if (event.key === 'Tab') return { keys: [event.shiftKey ? kShiftTab : kSpecialKeys.Tab], handled: true };
    if (event.key in kSpecialKeys) return { keys: [kSpecialKeys[event.key]], handled: true };
    const functionKey = /^F([1-9]|10)$/.exec(event.key);
    if (functionKey) return { keys: [(0x3a + Number(functionKey[1])) << 8], handled: true };
    if (event.ctrlKey || event.metaKey || event.altKey || [...event.key].length !== 1) return { keys: [], handled: false };
    const code = codeOfCharacter(event.key);
    return { keys: code < 0 ? [] : [kTyped | code], handled: true };
  }

  keyUp(event) {
    const menu = event.key === 'Alt' && this.#altAlone;
    this.#altAlone = false;
    return menu ? [kKeyMenu] : [];
  }

  // A click or the page losing the focus: Alt was not alone.
  interrupted() {
    this.#altAlone = false;
  }
}

// A wheel's notches as Up (away from the user) and Down.
export function wheelKeys(deltaY) {
  const notches = Math.round(deltaY / 100) || Math.sign(deltaY);
  return Array(Math.abs(notches)).fill(notches < 0 ? kSpecialKeys.ArrowUp : kSpecialKeys.ArrowDown);
}

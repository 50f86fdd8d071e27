// Code page 437, the palmtop's character set, as the page meets it: in the
// names of zips that do not say UTF-8, and in the characters the user types.

// Characters 80h to FFh.
export const kUpperHalf =
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀' +
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0';

// The text of code page 437 bytes.
export function decodeCodePage437(bytes) {
  return Array.from(bytes, (b) => (b < 0x80 ? String.fromCharCode(b) : kUpperHalf[b - 0x80])).join('');
}

// The code of a printable character, or -1 where code page 437 has none.
export function codeOfCharacter(character) {
  if (character.length === 1 && character >= ' ' && character <= '~') return character.charCodeAt(0);
  const at = kUpperHalf.indexOf(character);
  return at < 0 ? -1 : 0x80 + at;
}

'use strict';
// Names for postKeyChord's arguments: the virtual key codes a dictation app presses (the values
// of HIToolbox's kVK_ constants, which name keys by their place on an ANSI keyboard, whatever
// the layout) and the bits of its modifier mask, which postKeyChord turns into event flags.
const keyCodes = Object.freeze({
  a: 0x00,
  z: 0x06,
  x: 0x07,
  c: 0x08,
  v: 0x09,
  return: 0x24,
  tab: 0x30,
  delete: 0x33,  // the backspace key
  escape: 0x35,
  home: 0x73,
  pageUp: 0x74,
  forwardDelete: 0x75,
  end: 0x77,
  pageDown: 0x79,
  leftArrow: 0x7B,
  rightArrow: 0x7C,
  downArrow: 0x7D,
  upArrow: 0x7E,
});

const modifiers = Object.freeze({
  command: 1,
  shift: 2,
  option: 4,
  control: 8,
});

module.exports = { keyCodes, modifiers };

'use strict';
// Writes the generated check: one assertion a line, each under a #line naming the stand-in's
// header and line, with the stand-in's types spelled as the SDK's compilation must read them.
const { displayName } = require('./tools');

function cString(text) {
  return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

function valueArguments(value) {
  const negative = value < 0n;
  return `${negative}, ${negative ? -value : value}ULL`;
}

class Writer {
  constructor(projectRoot, systemTypes) {
    this.root = projectRoot;
    this.systemTypes = systemTypes;
    this.lines = [];
    this.fresh = 0;
  }

  name(kind) {
    return `${kind}_${++this.fresh}`;
  }

  display(file) {
    return displayName(this.root, file);
  }

  // A type of the stand-in as the SDK's compilation must spell it.
  type(text) {
    return text.replace(/[A-Za-z_]\w*/g, (word) => this.systemTypes.get(word) || word);
  }

  at(place) {
    this.lines.push(`#line ${place.line} ${cString(this.display(place.file))}`);
  }

  // One line a statement, each under its own #line, so that each is reported where it belongs.
  statement(place, text) {
    this.at(place);
    this.lines.push(text);
  }

  assert(place, condition, message) {
    this.statement(place, `static_assert(${condition}, ${cString(message)});`);
  }

  raw(text) {
    this.lines.push(text);
  }
}

module.exports = { Writer, valueArguments };

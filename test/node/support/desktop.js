'use strict';
// Loads the add-on and the simulated desktop's control module from one build. Both link the one
// shared library that holds the simulated world, so the control drives what ostwick sees.
const path = require('node:path');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', '..', 'build', 'out');

const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));

module.exports = { ostwick, desktop };

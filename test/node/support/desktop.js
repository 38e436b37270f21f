'use strict';
// Loads the add-ons and the simulated desktop's control module from one build. All link the one
// shared library that holds the simulated world, so the control drives what the add-ons see.
const path = require('node:path');

const out = process.env.DICTATION_BUILD_OUT || path.join(__dirname, '..', '..', '..', 'build', 'out');

const desktop = require(path.join(out, 'simdesktop_control.node'));
const ostwick = require(path.join(out, 'ostwick.node'));
const insertion = require(path.join(out, 'insertion.node'));

module.exports = { ostwick, insertion, desktop };

'use strict';
// An example host: what the dictation app's main process does with the native layer. It watches
// Fn with pelloran, follows the focused text with ostwick, types into it and switches
// applications.
//
// On macOS it works on the real desktop: grant Input Monitoring and Accessibility to the terminal
// that runs it. A plain Node.js process does not run the main run loop, so ostwick's events only
// arrive in a host that does (an Electron main process); the queries and input functions work
// anywhere. Everywhere else it works on the simulated desktop, which it fills with a small scene
// and whose main run loop it runs itself, as Electron would.
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const readline = require('node:readline');
const { ostwick, pelloranPath } = require('..');

const out = path.join(__dirname, '..', 'build', 'out');
const controlPath = path.join(out, 'simdesktop_control.node');
const desktop = process.platform !== 'darwin' && fs.existsSync(controlPath)
  ? require(controlPath)
  : null;

const log = (...parts) => console.log(...parts);
const later = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The Fn key watcher. On the simulated desktop, scripted key values reach it through the
// stand-in's channel on descriptor 3: a keyboard whose Fn element is pressed and released.
function startWatcher() {
  const stdio = desktop ? ['pipe', 'pipe', 'ignore', 'pipe'] : ['pipe', 'pipe', 'ignore'];
  const watcher = spawn(pelloranPath, [], { stdio });
  readline.createInterface({ input: watcher.stdout }).on('line', (line) => {
    const { event, message } = JSON.parse(line);
    log(`pelloran  ${event}${message ? `: ${message}` : ''}`);
  });
  watcher.on('exit', (code) => log(`pelloran  exited with status ${code}`));
  if (desktop) {
    watcher.stdio[3].write(['hidsim 1', 'device keyboard 1:6', 'start',
      'value keyboard 0xFF:3 1', 'value keyboard 7:4 1', 'value keyboard 0xFF:3 0', ''].join('\n'));
  }
  return watcher;
}

// A small desktop: a notes application with a text field, frontmost, and a mail application.
function buildScene() {
  desktop.reset();
  desktop.setTrusted(true);
  desktop.addApplication({ pid: 101, name: 'Notes', bundleId: 'com.example.notes' });
  desktop.addApplication({ pid: 102, name: 'Mail', bundleId: 'com.example.mail' });
  const note = desktop.addElement(101, {
    value: 'Shopping list:', selectedRange: { range: { location: 14, length: 0 } },
  });
  const subject = desktop.addElement(102, { value: 'Re: dinner' });
  desktop.setFocused(101, note, { notify: false });
  desktop.setFocused(102, subject, { notify: false });
  desktop.setFrontmost(101);
  return { note };
}

async function main() {
  const watcher = startWatcher();
  const scene = desktop ? buildScene() : null;
  // Electron's main process runs the main run loop; here the example does it.
  const pump = desktop ? setInterval(() => desktop.pump(), 10) : null;

  log(`ostwick   isAxTrusted() = ${ostwick.isAxTrusted()}`);
  log(`ostwick   frontmostBundleId() = ${JSON.stringify(ostwick.frontmostBundleId())}`);
  ostwick.start((kind, payload) => log(`ostwick   event ${kind} ${JSON.stringify(payload)}`));
  await later(100);

  log(`ostwick   getFocusedValue() = ${JSON.stringify(ostwick.getFocusedValue())}`);
  log(`ostwick   getFocusedRange() = ${JSON.stringify(ostwick.getFocusedRange())}`);

  log(`ostwick   typeText(" milk, eggs") = ${ostwick.typeText(' milk, eggs')}`);
  if (scene) {
    // The simulated application takes the typed text the way a real one would, and says so.
    const typed = desktop.keyboardEvents().filter((e) => e.keyDown).map((e) => e.text).join('');
    desktop.setValue(scene.note, `Shopping list:${typed}`);
  }
  await later(100);

  log(`ostwick   postKeyChord(0, 1) [Command-A] = ${ostwick.postKeyChord(0, 1)}`);
  log(`ostwick   activateApp("com.example.mail") = ${ostwick.activateApp('com.example.mail')}`);
  await later(100);

  ostwick.stop();
  watcher.stdin.end();
  await later(100);
  if (pump) clearInterval(pump);
}

main();

'use strict';
// An example host: the dictation loop of the app's main process, on the package's public entry
// points only. Hold Fn and speak: what has keyboard focus is taken as the target. Release it, and
// the transcript is inserted there, with a result that says whether it landed, and its "value"
// event shows it; then Return ends the line, and another application comes to the front.
//
// Off macOS it runs on the simulated desktop, which it fills with two applications and whose Fn
// it presses itself. On a Mac it watches the real Fn key and prints what happens; it inserts the
// transcript only with --type. Ctrl-C ends it there.
const {
  ostwick, startFnWatcher, captureTarget, insertText, isSimulated, keyCodes,
} = require('dictation-native');

const kTranscript = ' milk, eggs';  // what speech to text would have given
const typeOnMac = process.argv.includes('--type');

// Piped into `head`, the reader goes away: end quietly.
process.stdout.on('error', (error) => {
  if (error.code === 'EPIPE') process.exit(0);
  throw error;
});
const say = (line) => process.stdout.write(`${line}\n`);

function simulatedScene() {
  const desktop = require('dictation-native/simulated');
  // This is a plain Node.js process, as on a Mac: nothing runs the main run loop but ostwick.
  desktop.setHost('plain');
  desktop.reset();
  const notes = desktop.addApplication({ name: 'Notes', bundleId: 'com.example.notes' });
  const mail = desktop.addApplication({ name: 'Mail', bundleId: 'com.example.mail' });
  const note = notes.addTextField({ value: 'Shopping list:' });
  notes.focus(note, { notify: false });
  mail.focus(mail.addTextField({ value: 'Re: dinner' }), { notify: false });
  desktop.setFrontmost(notes);
  say('This is not macOS: running on the simulated desktop. It holds');
  say('  Notes (com.example.notes), in front, its text field focused: "Shopping list:"');
  say('  Mail (com.example.mail), its text field focused: "Re: dinner"');
  say('and the example presses and releases Fn itself.\n');
  return { desktop, mail };
}

function checkPermissions() {
  if (!ostwick.isAxTrusted()) {
    say('The Accessibility permission is missing: grant it to the app that runs this (the ' +
        'terminal) in System Settings > Privacy & Security > Accessibility, then run it again.');
  }
  say('Switch applications and type: their "app", "focus" and "value" events show here.');
  say(typeOnMac ? `Releasing Fn inserts "${kTranscript}" where you were typing when you pressed it.`
    : 'Releasing Fn inserts nothing: run with --type to insert the transcript where you were ' +
      'typing.');
  say('Hold Fn and release it; Ctrl-C ends.\n');
}

function main() {
  const scene = isSimulated ? simulatedScene() : null;
  if (!scene) checkPermissions();

  // What to do once a "value" event ends with a text: the typed transcript, then its new line.
  let waitingFor = null;
  const afterValue = (ending, then) => { waitingFor = { ending, then }; };
  ostwick.start((kind, payload) => {
    say(`  event ${kind} ${JSON.stringify(payload)}`);
    if (kind === 'value' && waitingFor && payload.endsWith(waitingFor.ending)) {
      const { then } = waitingFor;
      waitingFor = null;
      then();
    }
  });

  const finish = () => {
    ostwick.stop();
    watcher.stop();
  };
  const switchApplication = () => {
    say('\nSwitching to Mail: its "app" and "value" follow.');
    scene.mail.activate();
    setTimeout(finish, 200);
  };

  // The transcript goes to the target; a result that is not inserted leaves it with the app,
  // which would show it to the user to copy.
  let target = null;
  const insert = async () => {
    afterValue(kTranscript, () => {
      if (scene) afterValue('\n', switchApplication);
      say(`postKeyChord(keyCodes.return) = ${ostwick.postKeyChord(keyCodes.return)}`);
    });
    const result = await insertText(kTranscript, { target });
    say(`insertText(${JSON.stringify(kTranscript)}) = ${JSON.stringify(result)}`);
    if (!result.inserted) {
      waitingFor = null;
      say(`Not inserted (${result.reason}): the app keeps the transcript for the user.`);
    }
  };

  const watcher = startFnWatcher((event, line) => {
    if (event === 'ready') {
      say('pelloran is watching Fn.');
      if (scene) setTimeout(() => scene.desktop.pressFn(), 100);
    } else if (event === 'fnDown') {
      // Where the user is typing now is where the transcript goes, wherever focus is by then.
      target = captureTarget();
      say(`Fn down: listening... (the target: ${target ? target.role : 'none'})`);
      if (scene) setTimeout(() => scene.desktop.releaseFn(), 300);
    } else if (event === 'fnUp') {
      say(`Fn up: the transcript is "${kTranscript}".`);
      if (scene || typeOnMac) insert().catch((error) => say(`insertText: ${error.message}`));
    } else if (event === 'secureInputOn') {
      // A password field, a terminal's Secure Keyboard Entry or a password manager: macOS keeps
      // the keyboard from every other process until it ends.
      const holder = line.pid ? ` (process ${line.pid})` : '';
      say(`Secure input is on${holder}: Fn is not heard until it ends.`);
    } else if (event === 'secureInputOff') {
      say('Secure input is off: Fn is heard again.');
    }
  }, {
    onError: (error) => {
      if (error.reason === 'input-monitoring') {
        // The permission is the host application's (here the terminal that runs this), not
        // pelloran's; the message says where to grant it.
        say(error.message);
      } else {
        say(`pelloran: ${error.message}`);
      }
    },
    onExit: (code) => {
      say(`pelloran ended with status ${code}.`);
      ostwick.stop();
    },
  });
  process.on('SIGINT', finish);
}

main();

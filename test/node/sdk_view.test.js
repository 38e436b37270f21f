'use strict';
// The view of a macOS SDK that the cross build compiles against (scripts/macos/sdk.js): an umbrella
// stub that lost its list of re-exported libraries gets it back from the stubs it inlines, so that
// -framework CoreServices provides CarbonCore's UCKeyTranslate as on a Mac; an SDK that needs no
// repair is used as it is.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { macosSdk } = require('../../scripts/macos/sdk');

const kTargets = '[ x86_64-macos, arm64-macos ]';
const document = (installName, extra = '') => `--- !tapi-tbd
tbd-version:     4
targets:         ${kTargets}
install-name:    '${installName}'
current-version: 1
${extra}exports:
  - targets:         ${kTargets}
    symbols:         [ _Symbol ]
`;
const kUmbrella = '/System/Library/Frameworks/CoreServices.framework/Versions/A/CoreServices';
const kChild = (name) =>
  `/System/Library/Frameworks/CoreServices.framework/Versions/A/Frameworks/${name}.framework/Versions/A/${name}`;
const child = (name) => document(kChild(name), `parent-umbrella:
  - targets:         ${kTargets}
    umbrella:        CoreServices
`);
const kListed = `reexported-libraries:
  - targets:         ${kTargets}
    libraries:       [ '/System/Library/Frameworks/CoreFoundation.framework/Versions/A/CoreFoundation' ]
`;

// An SDK of real files with two umbrella stubs, one of them trimmed of its list.
function fakeSdk(t, { trimmed }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dictation-fake-sdk-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  fs.writeFileSync(path.join(dir, 'SDKSettings.json'), '{}');
  const frameworks = path.join(dir, 'System', 'Library', 'Frameworks');
  const put = (rel, text) => {
    fs.mkdirSync(path.dirname(path.join(frameworks, rel)), { recursive: true });
    fs.writeFileSync(path.join(frameworks, rel), text);
  };
  put('CoreServices.framework/Versions/A/CoreServices.tbd',
    document(kUmbrella, trimmed ? '' : kListed) + child('AE') + child('CarbonCore') + '...\n');
  put('Foundation.framework/Versions/C/Foundation.tbd',
    document('/System/Library/Frameworks/Foundation.framework/Versions/C/Foundation', kListed));
  return dir;
}

function withSdk(t, dir) {
  const before = process.env.MACOS_SDK;
  process.env.MACOS_SDK = dir;
  t.after(() => {
    if (before === undefined) delete process.env.MACOS_SDK;
    else process.env.MACOS_SDK = before;
  });
  const view = path.join(dir, '..', `${path.basename(dir)}-view`);
  t.after(() => fs.rmSync(view, { recursive: true, force: true }));
  return view;
}

test('a trimmed umbrella stub gets its re-exported libraries back in the view', (t) => {
  const dir = fakeSdk(t, { trimmed: true });
  const view = withSdk(t, dir);
  const found = macosSdk(view);
  const stub = path.join('System', 'Library', 'Frameworks', 'CoreServices.framework', 'Versions',
    'A', 'CoreServices.tbd');
  assert.deepStrictEqual(found, { sdk: view, repaired: true, links: 0, stubs: [stub], source: dir });
  const restored = fs.readFileSync(path.join(view, stub), 'utf8');
  const original = fs.readFileSync(path.join(dir, stub), 'utf8');
  // The list goes into the umbrella's own document, before its symbols; nothing else changes.
  const list = `reexported-libraries:
  - targets:         ${kTargets}
    libraries:       [ '${kChild('AE')}', '${kChild('CarbonCore')}' ]
`;
  const at = original.indexOf('exports:');
  assert.strictEqual(restored, original.slice(0, at) + list + original.slice(at));
  // A stub that lists its libraries is the SDK's own file.
  const foundation = path.join(view, 'System/Library/Frameworks/Foundation.framework/Versions/C/Foundation.tbd');
  assert.strictEqual(fs.readlinkSync(foundation),
    path.join(dir, 'System/Library/Frameworks/Foundation.framework/Versions/C/Foundation.tbd'));
  // Asked again, the view stands as laid out.
  fs.writeFileSync(path.join(view, 'marker'), '');
  assert.deepStrictEqual(macosSdk(view), found);
  assert.ok(fs.existsSync(path.join(view, 'marker')));
});

test('a view laid out before its stubs were restored is laid out anew', (t) => {
  const dir = fakeSdk(t, { trimmed: true });
  const view = withSdk(t, dir);
  // What an older checkout left: a view of the same SDK, stamped with its path alone.
  fs.mkdirSync(view, { recursive: true });
  fs.writeFileSync(path.join(view, '.source'), dir);
  const found = macosSdk(view);
  assert.strictEqual(found.stubs.length, 1);
  assert.match(fs.readFileSync(path.join(view, found.stubs[0]), 'utf8'), /^reexported-libraries:/m);
});

test('an SDK with real links and complete stubs is used as it is', (t) => {
  const dir = fakeSdk(t, { trimmed: false });
  const view = withSdk(t, dir);
  assert.deepStrictEqual(macosSdk(view), { sdk: dir, repaired: false });
  assert.strictEqual(fs.existsSync(view), false);
});

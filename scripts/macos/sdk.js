'use strict';
// Finds the macOS SDK that the cross build checks against: MACOS_SDK, or on a Mac the one that
// `xcrun --show-sdk-path` names. Null when there is none, so callers can skip the cross build.
//
// An SDK copied without its symbolic links (an archive or a file store that keeps a link as a
// small file holding its target) cannot be used as it is: Foo.framework/Headers and
// libSystem.tbd are such links. Nor can one whose umbrella stub lost its list of re-exported
// libraries (below). For either a view of the SDK is laid out under the build folder, with every
// link made real, every such stub restored, and every other entry linked to the original.
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

function locate() {
  if (process.env.MACOS_SDK) return path.resolve(process.env.MACOS_SDK);
  if (process.platform !== 'darwin') return null;
  try {
    return execFileSync('xcrun', ['--show-sdk-path'], { encoding: 'utf8' }).trim() || null;
  } catch {
    return null;
  }
}

// A file that stands for a link: one short line, a relative path, naming an entry beside it,
// possibly through other such files (Foo.framework/Headers names Versions/Current/Headers).
const kLinkText = /^[\w.+-]+(\/[\w.+-]+)*$/;

function linkText(file) {
  const stat = fs.statSync(file);
  if (!stat.isFile() || stat.size === 0 || stat.size > 255) return null;
  const text = fs.readFileSync(file, 'latin1');
  return kLinkText.test(text) ? text : null;
}

// The real entry that `text`, taken from a file in `dir`, leads to; null when it leads nowhere.
function follow(dir, text, depth = 0) {
  if (depth > 16) return null;
  let current = dir;
  for (const part of text.split('/')) {
    const next = path.join(current, part);
    if (!fs.existsSync(next)) return null;
    if (fs.statSync(next).isDirectory()) {
      current = next;
      continue;
    }
    const inner = linkText(next);
    current = inner === null ? next : follow(path.dirname(next), inner, depth + 1);
    if (current === null) return null;
  }
  return current;
}

function linkTarget(file) {
  const text = linkText(file);
  return text !== null && follow(path.dirname(file), text) !== null ? text : null;
}

function flattenedLinks(sdk) {
  const links = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.isFile()) {
        const target = linkTarget(full);
        if (target !== null) links.push([path.relative(sdk, full), target]);
      }
    }
  };
  walk(sdk);
  return links;
}

// An umbrella framework's stub names, in its first document, the libraries it re-exports
// (`reexported-libraries`), and carries their stubs inlined after it, each naming the umbrella as
// its `parent-umbrella`: tapi inlines exactly the libraries an umbrella re-exports. A real SDK's
// CoreServices.tbd lists AE, CarbonCore, DictionaryServices, FSEvents, LaunchServices, Metadata,
// OSServices, SearchKit and SharedFileList there (MacOSX11.3.sdk's, as published in
// phracker/MacOSX-SDKs, beside CFNetwork and CoreFoundation). A stub trimmed of that list keeps
// the inlined libraries out of the link: -framework CoreServices then leaves CarbonCore's
// UCKeyTranslate undefined, which on a Mac it provides. The restored stub lists the inlined
// libraries again, for all of the umbrella's targets; null when `text` needs nothing restored.
function restoredStub(text) {
  const documents = text.split(/(?=^--- !tapi-tbd)/m);
  const [main, ...inlined] = documents;
  if (inlined.length === 0 || /^reexported-libraries:/m.test(main)) return null;
  const umbrella = /^install-name:\s+'?\S*\/(\w+)\.framework\//m.exec(main)?.[1];
  const targets = /^targets:\s+(\[[^\]]*\])/m.exec(main)?.[1].replace(/\s+/g, ' ');
  if (umbrella === undefined || targets === undefined) return null;
  const libraries = [];
  for (const document of inlined) {
    const parent = /^parent-umbrella:[\s\S]*?^\s+umbrella:\s+(\S+)/m.exec(document)?.[1];
    const name = /^install-name:\s+'?([^'\s]+)'?/m.exec(document)?.[1];
    if (parent === umbrella && name !== undefined) libraries.push(`'${name}'`);
  }
  if (libraries.length === 0) return null;
  const list = `reexported-libraries:\n  - targets:         ${targets}\n` +
    `    libraries:       [ ${libraries.join(', ')} ]\n`;
  // Where tapi writes it: after the umbrella's own fields, before its symbols.
  const at = /^(exports|reexports|undefineds):/m.exec(main);
  const restored = at === null ? main + list : main.slice(0, at.index) + list + main.slice(at.index);
  return [restored, ...inlined].join('');
}

// The stubs of `sdk` (real files, not links) that need restoring, as [path in the SDK, text].
function restoredStubs(sdk, links) {
  const isLink = new Set(links.map(([rel]) => rel));
  const stubs = [];
  const walk = (rel) => {
    for (const entry of fs.readdirSync(path.join(sdk, rel), { withFileTypes: true })) {
      const entryRel = path.join(rel, entry.name);
      if (entry.isDirectory()) walk(entryRel);
      else if (entry.isFile() && entry.name.endsWith('.tbd') && !isLink.has(entryRel)) {
        const restored = restoredStub(fs.readFileSync(path.join(sdk, entryRel), 'utf8'));
        if (restored !== null) stubs.push([entryRel, restored]);
      }
    }
  };
  walk('');
  return stubs;
}

function layView(sdk, view, links, stubs, stampText) {
  fs.rmSync(view, { recursive: true, force: true });
  const targets = new Map(links);
  const restored = new Map(stubs);
  const walk = (rel) => {
    fs.mkdirSync(path.join(view, rel), { recursive: true });
    for (const entry of fs.readdirSync(path.join(sdk, rel), { withFileTypes: true })) {
      const entryRel = path.join(rel, entry.name);
      if (entry.isDirectory()) walk(entryRel);
      else if (restored.has(entryRel)) fs.writeFileSync(path.join(view, entryRel), restored.get(entryRel));
      else {
        const target = targets.get(entryRel) ?? path.join(sdk, entryRel);
        fs.symlinkSync(target, path.join(view, entryRel));
      }
    }
  };
  walk('');
  fs.writeFileSync(path.join(view, '.source'), stampText);
}

// The SDK to hand to the compiler: the SDK itself, or its view under `viewDir` when its links
// were flattened or a stub needs restoring. Returns { sdk, repaired } (with a view: `links`, the
// count of links made real, `stubs`, the stubs restored, and `source`, the SDK) or null when no
// SDK is given.
function macosSdk(viewDir) {
  const sdk = locate();
  if (sdk === null) return null;
  if (!fs.existsSync(path.join(sdk, 'SDKSettings.json'))) {
    throw new Error(`MACOS_SDK names ${sdk}, which holds no SDKSettings.json`);
  }
  const links = flattenedLinks(sdk);
  const stubs = restoredStubs(sdk, links);
  if (links.length === 0 && stubs.length === 0) return { sdk, repaired: false };
  // A view laid out from another SDK, or with other repairs (by an older checkout), is laid anew.
  const stampText = [sdk, ...stubs.map(([rel]) => rel)].join('\n');
  const stamp = path.join(viewDir, '.source');
  if (!fs.existsSync(stamp) || fs.readFileSync(stamp, 'utf8') !== stampText) {
    layView(sdk, viewDir, links, stubs, stampText);
  }
  return {
    sdk: viewDir, repaired: true, links: links.length, stubs: stubs.map(([rel]) => rel), source: sdk,
  };
}

module.exports = { macosSdk, restoredStub };

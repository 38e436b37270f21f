'use strict';
// Finds the macOS SDK that the cross build checks against: MACOS_SDK, or on a Mac the one that
// `xcrun --show-sdk-path` names. Null when there is none, so callers can skip the cross build.
//
// An SDK copied without its symbolic links (an archive or a file store that keeps a link as a
// small file holding its target) cannot be used as it is: Foo.framework/Headers and
// libSystem.tbd are such links. For that case a view of the SDK is laid out under the build
// folder, with every link made real and every other entry linked to the original.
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

function layView(sdk, view, links) {
  fs.rmSync(view, { recursive: true, force: true });
  const targets = new Map(links);
  const walk = (rel) => {
    fs.mkdirSync(path.join(view, rel), { recursive: true });
    for (const entry of fs.readdirSync(path.join(sdk, rel), { withFileTypes: true })) {
      const entryRel = path.join(rel, entry.name);
      if (entry.isDirectory()) walk(entryRel);
      else {
        const target = targets.get(entryRel) ?? path.join(sdk, entryRel);
        fs.symlinkSync(target, path.join(view, entryRel));
      }
    }
  };
  walk('');
  fs.writeFileSync(path.join(view, '.source'), sdk);
}

// The SDK to hand to the compiler: the SDK itself, or its view under `viewDir` when its links
// were flattened. Returns { sdk, repaired } or null when no SDK is given.
function macosSdk(viewDir) {
  const sdk = locate();
  if (sdk === null) return null;
  if (!fs.existsSync(path.join(sdk, 'SDKSettings.json'))) {
    throw new Error(`MACOS_SDK names ${sdk}, which holds no SDKSettings.json`);
  }
  const links = flattenedLinks(sdk);
  if (links.length === 0) return { sdk, repaired: false };
  const stamp = path.join(viewDir, '.source');
  if (!fs.existsSync(stamp) || fs.readFileSync(stamp, 'utf8') !== sdk) layView(sdk, viewDir, links);
  return { sdk: viewDir, repaired: true, links: links.length, source: sdk };
}

module.exports = { macosSdk };

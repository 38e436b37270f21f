'use strict';
// The code signature of a thin Mach-O file, read as the kernel reads it before it runs arm64
// code: LC_CODE_SIGNATURE among the load commands names a blob at the end of the file, whose
// code directory holds a hash of every page of the file before it. Apple silicon kills a
// process whose code has no signature or a page that does not match its hash; the linker signs
// ad hoc (no identity), which is enough to run.
const crypto = require('node:crypto');
const fs = require('node:fs');

const kMachHeader64 = 0xfeedfacf;
const kLoadCommandCodeSignature = 0x1d;
const kSuperBlob = 0xfade0cc0;
const kCodeDirectory = 0xfade0c02;
const kSlotCodeDirectory = 0;
const kFlagAdhoc = 0x2;
const kHashes = { 1: { name: 'sha1', size: 20 }, 2: { name: 'sha256', size: 32 } };

// Where LC_CODE_SIGNATURE puts the signature: { offset, size }, or null when there is none.
function signatureCommand(bytes) {
  if (bytes.length < 32 || bytes.readUInt32LE(0) !== kMachHeader64) {
    throw new Error('is not a thin 64-bit Mach-O file');
  }
  const commands = bytes.readUInt32LE(16);
  let at = 32;
  for (let i = 0; i < commands && at + 8 <= bytes.length; i++) {
    const command = bytes.readUInt32LE(at);
    const size = bytes.readUInt32LE(at + 4);
    if (command === kLoadCommandCodeSignature) {
      return { offset: bytes.readUInt32LE(at + 8), size: bytes.readUInt32LE(at + 12) };
    }
    if (size < 8) break;
    at += size;
  }
  return null;
}

// The file's signature: { signed: false } without one, else { signed, adhoc, problem }, where
// problem says what a Mac would reject (null when nothing). The blobs are big-endian.
function readCodeSignature(file) {
  const bytes = fs.readFileSync(file);
  const command = signatureCommand(bytes);
  if (command === null) return { signed: false };
  const { offset, size } = command;
  const fail = (problem) => ({ signed: true, adhoc: false, problem });
  if (offset + size > bytes.length || size < 12 || bytes.readUInt32BE(offset) !== kSuperBlob) {
    return fail('has a code signature that is not a signature blob');
  }
  const count = bytes.readUInt32BE(offset + 8);
  let directory = null;
  for (let i = 0; i < count; i++) {
    const entry = offset + 12 + i * 8;
    if (entry + 8 > offset + size) break;
    if (bytes.readUInt32BE(entry) === kSlotCodeDirectory) {
      directory = offset + bytes.readUInt32BE(entry + 4);
    }
  }
  if (directory === null || bytes.readUInt32BE(directory) !== kCodeDirectory) {
    return fail('has a code signature without a code directory');
  }
  const flags = bytes.readUInt32BE(directory + 12);
  const hashOffset = bytes.readUInt32BE(directory + 16);
  const codeSlots = bytes.readUInt32BE(directory + 28);
  const codeLimit = bytes.readUInt32BE(directory + 32);
  const hashSize = bytes.readUInt8(directory + 36);
  const hash = kHashes[bytes.readUInt8(directory + 37)];
  const pageSize = 2 ** bytes.readUInt8(directory + 39);
  if (!hash || hash.size !== hashSize) return fail('has a code signature of an unknown hash');
  if (codeLimit !== offset || codeSlots !== Math.ceil(codeLimit / pageSize)) {
    return fail('has a code signature that does not cover the code before it');
  }
  for (let page = 0; page < codeSlots; page++) {
    const start = page * pageSize;
    const digest = crypto.createHash(hash.name)
      .update(bytes.subarray(start, Math.min(start + pageSize, codeLimit))).digest();
    const slot = directory + hashOffset + page * hashSize;
    if (!digest.equals(bytes.subarray(slot, slot + hashSize))) {
      return fail(`has a code signature that does not match its page at ${start}`);
    }
  }
  return { signed: true, adhoc: (flags & kFlagAdhoc) !== 0, problem: null };
}

module.exports = { readCodeSignature };

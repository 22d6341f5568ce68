// Usage: node npm_locks.mjs NODE_VERSION TOP
// Every package that an npm lock file under TOP (package-lock.json, outside
// node_modules and build folders) installs accepts the given Node.js
// version (Debian 12's), by the `engines.node` range it declares; and no
// lock records a download address other than the npm registry's (the
// packages are fetched by name and version from the configured registry).
import { readFileSync, readdirSync, realpathSync } from 'node:fs';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';

// npm's own semver, so that ranges are read exactly as npm reads them
// (Debian's Node finds it in its global module folder; elsewhere it sits
// inside npm).
function loadSemver() {
  const npmCli = realpathSync(execFileSync('sh', ['-c', 'command -v npm']).toString().trim());
  return createRequire(npmCli)('semver');
}

function findLocks(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      if (entry.name === 'node_modules' || entry.name.startsWith('.') || entry.name.startsWith('build')) continue;
      found.push(...findLocks(path));
    } else if (entry.name === 'package-lock.json') {
      found.push(path);
    }
  }
  return found;
}

const [nodeVersion, top] = process.argv.slice(2);
const locks = findLocks(top);
const semver = loadSemver();
const registry = 'https://registry.npmjs.org/';
let faults = 0;
let checked = 0;
for (const lock of locks) {
  const packages = JSON.parse(readFileSync(lock, 'utf8')).packages ?? {};
  for (const [path, pkg] of Object.entries(packages)) {
    if (path === '') continue;
    checked++;
    const range = pkg.engines?.node;
    if (range && !semver.satisfies(nodeVersion, range)) {
      console.log(`FAIL: ${lock}: ${path} ${pkg.version} needs Node ${range}, not ${nodeVersion}`);
      faults++;
    }
    if (pkg.resolved && !pkg.resolved.startsWith(registry)) {
      console.log(`FAIL: ${lock}: ${path} is fetched from ${pkg.resolved}`);
      faults++;
    }
  }
}
if (checked === 0) {
  console.log('FAIL: the lock files list no packages');
  faults++;
}
if (faults === 0) console.log(`${checked} packages in ${locks.length} lock files accept Node ${nodeVersion}`);
process.exit(faults ? 1 : 0);

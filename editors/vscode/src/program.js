// Finds the xaledit program that a setting names: a path, or a name that is
// looked up on the PATH as a shell would.
'use strict';

const fs = require('fs');
const path = require('path');

function isExecutable(file) {
  try {
    const stat = fs.statSync(file);
    if (!stat.isFile()) return false;
    if (process.platform === 'win32') return true;
    fs.accessSync(file, fs.constants.X_OK);
    return true;
  } catch {
    return false;
  }
}

// The program's full path, or undefined when there is none. `base` resolves a
// relative path (the workspace folder).
function resolveProgram(setting, searchPath, base) {
  const name = (setting || '').trim() || 'xaledit';
  const suffixes = process.platform === 'win32' ? ['', '.exe', '.cmd'] : [''];
  if (name.includes('/') || name.includes('\\')) {
    const full = path.resolve(base || process.cwd(), name.replace(/^~(?=[/\\])/, process.env.HOME || '~'));
    return suffixes.map((suffix) => full + suffix).find(isExecutable);
  }
  for (const folder of (searchPath || '').split(path.delimiter)) {
    if (!folder) continue;
    const found = suffixes.map((suffix) => path.join(folder, name + suffix)).find(isExecutable);
    if (found) return found;
  }
  return undefined;
}

module.exports = { resolveProgram };

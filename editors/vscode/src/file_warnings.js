// Warnings turned off in one table ("turn off in this file") are kept in the
// workspace settings, by the table's path in its folder, and handed to the
// server again whenever it starts.
'use strict';

const vscode = require('vscode');

const setting = 'disabledWarningsInFiles';

function relativeKey(uri) {
  const parsed = vscode.Uri.parse(uri);
  return vscode.workspace.asRelativePath(parsed, false);
}

function absoluteUri(key) {
  const folders = vscode.workspace.workspaceFolders || [];
  if (folders.length === 0) return undefined;
  // asRelativePath gives "folder/path" in a workspace of several folders.
  for (const folder of folders) {
    const prefix = `${folder.name}/`;
    if (folders.length > 1 && key.startsWith(prefix)) return vscode.Uri.joinPath(folder.uri, key.slice(prefix.length));
  }
  return vscode.Uri.joinPath(folders[0].uri, key);
}

// Called for each xaledit.disableWarning command: in one file (with its uri) or everywhere.
async function remember(name, uri) {
  const config = vscode.workspace.getConfiguration('xaledit');
  if (uri == null) {
    const names = new Set(config.get('disabledWarnings') || []);
    names.add(name);
    await config.update('disabledWarnings', [...names], vscode.ConfigurationTarget.Workspace);
    return;
  }
  const files = { ...(config.get(setting) || {}) };
  const key = relativeKey(uri);
  const names = new Set(files[key] || []);
  names.add(name);
  files[key] = [...names];
  await config.update(setting, files, vscode.ConfigurationTarget.Workspace);
}

async function replay(client) {
  const files = vscode.workspace.getConfiguration('xaledit').get(setting) || {};
  for (const [key, names] of Object.entries(files)) {
    const uri = absoluteUri(key);
    if (!uri || !Array.isArray(names)) continue;
    for (const name of names) {
      await client.sendRequest('workspace/executeCommand', {
        command: 'xaledit.disableWarning',
        arguments: [name, uri.toString()],
      });
    }
  }
}

module.exports = { remember, replay };

// A task provider for `xaledit build`: a build task per workspace folder whose
// diagnostics come into the Problems panel through the $xaledit matcher.
'use strict';

const vscode = require('vscode');
const server = require('./server');

function buildTask(folder, output) {
  const program = server.findProgram();
  if (!program) {
    vscode.window.showErrorMessage(server.notFound);
    return undefined;
  }
  const definition = { type: 'xaledit', command: 'build', ...(output ? { output } : {}) };
  const args = ['build', '.', ...(output ? ['-o', output] : [])];
  const execution = new vscode.ProcessExecution(program, args, { cwd: folder.uri.fsPath, env: { NO_COLOR: '1' } });
  const task = new vscode.Task(definition, folder, 'build', 'xaledit', execution, ['$xaledit']);
  task.group = vscode.TaskGroup.Build;
  task.presentationOptions = { reveal: vscode.TaskRevealKind.Silent, clear: true };
  return task;
}

function register(context) {
  context.subscriptions.push(
    vscode.tasks.registerTaskProvider('xaledit', {
      provideTasks() {
        if (!server.findProgram()) return [];
        return (vscode.workspace.workspaceFolders || []).map((folder) =>
          buildTask(folder, vscode.workspace.getConfiguration('xaledit', folder.uri).get('buildOutput') || ''),
        );
      },
      resolveTask(task) {
        const definition = task.definition;
        if (definition.command !== 'build' || !task.scope || typeof task.scope !== 'object') return undefined;
        return buildTask(task.scope, definition.output || '');
      },
    }),
  );
}

module.exports = { buildTask, register };

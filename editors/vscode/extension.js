// The XalEdit extension: starts `xaledit lsp` for the five kinds of table,
// keeps their tabs and their bytes, checks spreadsheet exports, and adds the
// folder check, the build task and the record file decoder.
'use strict';

const server = require('./src/server');
const tabs = require('./src/tabs');
const claims = require('./src/claims');
const { createStatus } = require('./src/encoding_status');
const { createExportChecks } = require('./src/exports');
const commands = require('./src/commands');
const tasks = require('./src/tasks');

let session;

async function activate(context) {
  tabs.register(context);
  claims.register(context);
  createStatus(context);
  session = server.createSession(context);
  commands.register(context, session);
  tasks.register(context);
  createExportChecks(context, server.findProgram);
  await server.start(session);
}

function deactivate() {
  return session ? server.stop(session) : undefined;
}

module.exports = { activate, deactivate };

-- XalEdit tables in Neovim (0.7 and later): detects the five kinds of table,
-- keeps their tabs as tabs and shows them, and starts `xaledit lsp`, one
-- server per folder of tables.
local M = {}

M.config = {
  cmd = { 'xaledit', 'lsp' },
  -- Warnings to turn off, by name (xaledit check -W lists them).
  disabled_warnings = {},
}

-- The conventional names of the tables, letter case aside.
M.kinds = {
  ['characters.txt'] = 'xal-character',
  ['talk.txt'] = 'xal-talk',
  ['clues.txt'] = 'xal-clue',
  ['commands.txt'] = 'xal-command',
  ['deaths.txt'] = 'xal-death',
}

local clients = {} -- folder -> client id

function M.kind_of(path)
  return M.kinds[string.lower(vim.fn.fnamemodify(path, ':t'))]
end

-- Tabs typed stay tabs, and tabs and trailing blanks are shown: a table's tab is a field's end.
function M.protect(buf)
  vim.bo[buf].expandtab = false
  vim.bo[buf].fixendofline = false
  vim.api.nvim_buf_call(buf, function()
    vim.opt_local.list = true
    vim.opt_local.listchars = { tab = '→ ', trail = '·', nbsp = '␣' }
  end)
end

-- What the Neovim documentation suggests for a language server, set only where
-- the designer has set nothing: K shows the hover, <C-x><C-o> completes, and
-- <C-]> goes to a definition.
function M.on_attach(_, buf)
  if vim.bo[buf].omnifunc == '' then vim.bo[buf].omnifunc = 'v:lua.vim.lsp.omnifunc' end
  if vim.bo[buf].tagfunc == '' then vim.bo[buf].tagfunc = 'v:lua.vim.lsp.tagfunc' end
  -- maparg sees the designer's mappings of K, global or for the buffer.
  if vim.fn.maparg('K', 'n') == '' then
    vim.keymap.set('n', 'K', vim.lsp.buf.hover, { buffer = buf, desc = 'xaledit: hover' })
  end
end

function M.attach(buf)
  local path = vim.api.nvim_buf_get_name(buf)
  local folder = vim.fn.fnamemodify(path, ':p:h')
  local id = clients[folder]
  if id == nil or vim.lsp.get_client_by_id(id) == nil then
    id = vim.lsp.start_client({
      name = 'xaledit',
      cmd = M.config.cmd,
      root_dir = folder,
      workspace_folders = { { uri = vim.uri_from_fname(folder), name = folder } },
      init_options = { disabledWarnings = M.config.disabled_warnings },
      get_language_id = function(_, filetype) return filetype end,
      on_attach = function(client, attached) M.on_attach(client, attached) end,
    })
    clients[folder] = id
  end
  if id ~= nil then vim.lsp.buf_attach_client(buf, id) end
  return id
end

function M.setup(options)
  M.config = vim.tbl_extend('force', M.config, options or {})
  local group = vim.api.nvim_create_augroup('xaledit', { clear = true })
  vim.api.nvim_create_autocmd({ 'BufNewFile', 'BufReadPost' }, {
    group = group,
    pattern = { '*.txt', '*.TXT', '*.Txt' },
    callback = function(event)
      local kind = M.kind_of(event.file)
      if kind ~= nil then vim.bo[event.buf].filetype = kind end
    end,
  })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = { 'xal-character', 'xal-talk', 'xal-clue', 'xal-command', 'xal-death' },
    callback = function(event)
      M.protect(event.buf)
      M.attach(event.buf)
    end,
  })
end

return M

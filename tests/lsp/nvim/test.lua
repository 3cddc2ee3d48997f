-- Drives the plugin and Neovim's own LSP client; prints one line a check,
-- ends with "N passed, N failed" and a non-zero status on any failure.
local passed, failed = 0, 0
local function check(name, ok, detail)
  if ok then
    passed = passed + 1
    print('ok ' .. name)
  else
    failed = failed + 1
    print('FAILED ' .. name .. (detail and (': ' .. vim.inspect(detail)) or ''))
  end
end

local function wait(ms, test) return vim.wait(ms, test, 20) end

local function run()
  vim.opt.runtimepath:append(os.getenv('XAL_PLUGIN'))
  vim.g.xaledit_manual_setup = true
  local xaledit = require('xaledit')
  xaledit.setup({ cmd = { os.getenv('XALEDIT'), 'lsp' } })
  local game = os.getenv('XAL_GAME')

  vim.cmd('edit ' .. game .. '/talk.txt')
  local buf = vim.api.nvim_get_current_buf()
  check('the talk table is detected', vim.bo.filetype == 'xal-talk', vim.bo.filetype)
  check('tabs stay tabs and are shown', vim.bo.expandtab == false and vim.wo.list == true)
  check('the server starts', wait(10000, function() return #vim.lsp.buf_get_clients(buf) > 0 end))
  local client = vim.lsp.buf_get_clients(buf)[next(vim.lsp.buf_get_clients(buf))]
  wait(10000, function() return client.initialized end)

  -- A designer types a mistake after non-ASCII text: the byte column Neovim shows must be the field's.
  vim.api.nvim_buf_set_lines(buf, 2, 3, false, { 'HELLLO\t2\tAMALIYA\t0\tYou must be the inspector.' })
  vim.api.nvim_buf_set_lines(buf, 3, 4, false, { 'HELLO\t3\tANOKI\t0\tZoë — «déjà vu» 😀\tsays hi' })
  local function find(code)
    for _, d in ipairs(vim.diagnostic.get(buf)) do
      if d.code == code then return d end
    end
  end
  check('diagnostics appear as the buffer changes',
        wait(10000, function() return find('unknown-keyword') ~= nil and find('extra-fields') ~= nil end),
        vim.diagnostic.get(buf))
  local unknown = find('unknown-keyword')
  check('the misspelt keyword is at line 3, column 1', unknown and unknown.lnum == 2 and unknown.col == 0, unknown)
  local extra = find('extra-fields')
  local line4 = vim.api.nvim_buf_get_lines(buf, 3, 4, false)[1]
  local tab = line4:find('\tsays') - 1
  check('the extra field after non-ASCII text is at its byte column', extra and extra.lnum == 3 and extra.col == tab,
        { extra = extra, expected = tab })

  local function request(method, line, character)
    local params = { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
    local answers = vim.lsp.buf_request_sync(buf, method, params, 5000) or {}
    for _, answer in pairs(answers) do return answer.result end
  end

  local hover = request('textDocument/hover', 1, 10)
  local words = hover and hover.contents and (hover.contents.value or hover.contents) or ''
  check('hover shows the computed identifier', type(words) == 'string' and words:find('0x08000001', 1, true) ~= nil, hover)

  local completion = request('textDocument/completion', 2, 0)
  local labels = {}
  for _, item in ipairs((completion and (completion.items or completion)) or {}) do labels[item.label] = true end
  check('completion offers the talk topics', labels['HELLO'] and labels['GOODBYE'] and not labels['ALAQUA'], labels)

  local location = request('textDocument/definition', 1, 10)
  if location and location[1] then location = location[1] end
  check('the definition is in another file', location and location.uri and location.uri:find('characters.txt', 1, true) ~= nil,
        location)
  if location then
    vim.lsp.util.jump_to_location(location, 'utf-16')
    check('jumping there shows the character row', vim.fn.expand('%:t') == 'characters.txt' and vim.fn.line('.') == 1
          and vim.api.nvim_get_current_line():sub(1, 7) == 'ALAQUA\t', { vim.fn.expand('%:t'), vim.fn.line('.') })
    check('the character table is detected too', vim.bo.filetype == 'xal-character', vim.bo.filetype)
    vim.cmd('buffer ' .. buf)
  end

  -- The quick fix, applied to the buffer, mends the line and clears the diagnostic.
  unknown = find('unknown-keyword')
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    range = { start = { line = unknown.lnum, character = unknown.col }, ['end'] = { line = unknown.end_lnum, character = unknown.end_col } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, unknown.lnum) },
  }
  local answers = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', params, 5000) or {}
  local fix
  for _, answer in pairs(answers) do
    for _, action in ipairs(answer.result or {}) do
      if action.isPreferred and action.edit then fix = action end
    end
  end
  check('a preferred quick fix is offered', fix ~= nil and fix.title == "Change 'HELLLO' to 'HELLO'", fix)
  if fix then
    vim.lsp.util.apply_workspace_edit(fix.edit, 'utf-16')
    check('the buffer reads as mended', vim.api.nvim_buf_get_lines(buf, 2, 3, false)[1] ==
          'HELLO\t2\tAMALIYA\t0\tYou must be the inspector.', vim.api.nvim_buf_get_lines(buf, 2, 3, false))
    check('the diagnostic clears', wait(10000, function() return find('unknown-keyword') == nil end), vim.diagnostic.get(buf))
  end
  vim.lsp.stop_client(client.id)
  wait(5000, function() return client.is_stopped() end)
end

local ok, err = pcall(run)
if not ok then
  failed = failed + 1
  print('FAILED with an error: ' .. tostring(err))
end
print(string.format('%d passed, %d failed', passed, failed))
if failed > 0 then vim.cmd('cquit 1') end
vim.cmd('qall!')

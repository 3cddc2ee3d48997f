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

  -- The plugin's on-attach: K is hover and omnifunc completes, where the designer set neither.
  local k = vim.fn.maparg('K', 'n', false, true)
  check('K is mapped in the table', k.buffer == 1 and k.desc == 'xaledit: hover' and k.callback ~= nil, k)
  vim.api.nvim_win_set_cursor(0, { 2, 9 })
  vim.cmd('normal K')
  local function floating()
    for _, win in ipairs(vim.api.nvim_list_wins()) do
      if vim.api.nvim_win_get_config(win).relative ~= '' then return win end
    end
  end
  check('K opens the hover with the computed identifier', wait(10000, function()
    local win = floating()
    if win == nil then return false end
    local shown = table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(win), 0, -1, false), '\n')
    return shown:find('0x08000001', 1, true) ~= nil
  end))
  local win = floating()
  if win then vim.api.nvim_win_close(win, true) end
  check('omnifunc completes through the server', vim.bo[buf].omnifunc == 'v:lua.vim.lsp.omnifunc', vim.bo[buf].omnifunc)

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

  -- A designer's own K stays theirs in the tables opened after it.
  vim.keymap.set('n', 'K', '<cmd>echo "mine"<cr>')
  vim.cmd('edit ' .. game .. '/clues.txt')
  local clues = vim.api.nvim_get_current_buf()
  check('the clue table is attached too', wait(10000, function() return #vim.lsp.buf_get_clients(clues) > 0 end))
  local mine = vim.fn.maparg('K', 'n', false, true)
  check("the designer's own K is left alone", mine.buffer == 0 and mine.rhs == '<cmd>echo "mine"<cr>', mine)
  vim.keymap.del('n', 'K')

  -- Saving keeps every byte that was not edited: line 2 gets " Y" at its end.
  local function bytes_of(file)
    local handle = assert(io.open(file, 'rb'))
    local text = handle:read('*a')
    handle:close()
    return text
  end
  local tables = {
    { 'a UTF-8 table with a byte order mark', 'bom', '\239\187\191', '\n' },
    { 'a table with CR LF line ends', 'crlf', '', '\r\n' },
    { 'a Windows-1252 table', 'cp1252', '', '\n' },
  }
  for _, case in ipairs(tables) do
    local name, folder, start, line_end = case[1], case[2], case[3], case[4]
    local lines = { '1\tYou drink the port.', '2\tThe cellar door swings shut.', 'END OF FILE\t' }
    if folder == 'cp1252' then lines[1] = '1\tCaf\233 au lait, \147poisoned\148 \151 no: just cold.' end
    vim.fn.mkdir(game .. '/' .. folder, 'p')
    local file = game .. '/' .. folder .. '/deaths.txt'
    local handle = assert(io.open(file, 'wb'))
    handle:write(start .. table.concat(lines, line_end))
    handle:close()
    vim.cmd('edit ' .. file)
    local table_buf = vim.api.nvim_get_current_buf()
    vim.api.nvim_buf_set_text(table_buf, 1, #vim.api.nvim_buf_get_lines(table_buf, 1, 2, false)[1], 1,
                              #vim.api.nvim_buf_get_lines(table_buf, 1, 2, false)[1], { ' Y' })
    vim.cmd('write')
    lines[2] = lines[2] .. ' Y'
    local expected = start .. table.concat(lines, line_end)
    local saved = bytes_of(file)
    check(name .. ' is saved unchanged apart from the edited line', saved == expected,
          { saved = saved, expected = expected, fileencoding = vim.bo.fileencoding, fileformat = vim.bo.fileformat })
  end

  -- A table's name is known whatever its letter case, as Windows tools often write it.
  vim.fn.mkdir(game .. '/upper', 'p')
  for _, case in ipairs({ { 'DEATHS.TXT', 'xal-death' }, { 'Talk.TXT', 'xal-talk' }, { 'Clues.Txt', 'xal-clue' } }) do
    local handle = assert(io.open(game .. '/upper/' .. case[1], 'wb'))
    handle:write('END OF FILE\t')
    handle:close()
    vim.cmd('edit ' .. game .. '/upper/' .. case[1])
    check(case[1] .. ' is detected as ' .. case[2], vim.bo.filetype == case[2] and vim.bo.expandtab == false,
          vim.bo.filetype)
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

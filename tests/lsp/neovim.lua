-- Neovim's built-in client (0.7) against unitc --lsp, as a user meets it:
-- open a program with a mistake, get its diagnostic, hover a name to see
-- its unit, jump to a definition. Run by neovim.sh with UNITC and PROGRAM
-- in the environment; ends with :cquit on the first failure.
local unitc, program = os.getenv('UNITC'), os.getenv('PROGRAM')

local function fail(what)
  io.stderr:write('FAIL ' .. what .. '\n')
  vim.cmd('cquit 1')
end

vim.cmd('edit ' .. vim.fn.fnameescape(program))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({
  name = 'unitc',
  cmd = { unitc, '--lsp' },
  root_dir = vim.fn.fnamemodify(program, ':h'),
})
if not client_id then fail('the client did not start') end
vim.lsp.buf_attach_client(buf, client_id)

-- The mistake: `d := t` assigns seconds to metres.
if not vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 50) then
  fail('no diagnostics arrived')
end
local d = vim.diagnostic.get(buf)[1]
if not d.message:find('unmatched units') or d.severity ~= vim.diagnostic.severity.WARN or d.lnum ~= 6 then
  fail('unexpected diagnostic: ' .. vim.inspect(d))
end

-- Hover on `t` in `d := t`: its kind and unit.
vim.api.nvim_win_set_cursor(0, { 7, 7 })
local client = vim.lsp.get_client_by_id(client_id)
local answer = client.request_sync('textDocument/hover', vim.lsp.util.make_position_params(), 5000, buf)
local text = answer and answer.result and answer.result.contents.value or vim.inspect(answer)
if not text:find('var t : s', 1, true) then fail('hover gave ' .. text) end

-- Go to the definition of `d` (line 7, column 3) jumps to line 3.
vim.api.nvim_win_set_cursor(0, { 7, 2 })
vim.lsp.buf.definition()
if not vim.wait(5000, function() return vim.api.nvim_win_get_cursor(0)[1] == 3 end, 50) then
  fail('definition left the cursor at ' .. vim.inspect(vim.api.nvim_win_get_cursor(0)))
end
if vim.api.nvim_win_get_cursor(0)[2] ~= 4 then
  fail('definition put the cursor at ' .. vim.inspect(vim.api.nvim_win_get_cursor(0)))
end

vim.lsp.stop_client(client_id)
vim.wait(2000, function() return vim.lsp.client_is_stopped(client_id) end, 50)
io.stdout:write('neovim: diagnostic, hover and definition as expected\n')
vim.cmd('qall!')

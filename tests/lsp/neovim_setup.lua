-- Run by neovim_setup.sh after the README's setup: checks what a user of
-- Neovim 0.7 meets. Ends with :cquit on the first failure.
local function fail(what)
  io.stderr:write('FAIL ' .. what .. '\n')
  vim.cmd('cquit 1')
end

local function unitc_clients()
  local found = {}
  for _, c in ipairs(vim.lsp.get_active_clients()) do
    if c.name == 'unitc' then table.insert(found, c) end
  end
  return found
end

if os.getenv('MISSING') == '1' then
  vim.cmd('edit a.u')
  vim.cmd('edit b.u')
  local messages = vim.api.nvim_exec('messages', true)
  if vim.v.errmsg ~= '' then fail('an error instead of a message: ' .. vim.v.errmsg) end
  local _, count = messages:gsub('unitc is not on the PATH', '')
  if count ~= 1 then fail('the message about unitc came ' .. count .. ' times: ' .. messages) end
  if #unitc_clients() ~= 0 then fail('a client started without unitc') end
  io.stdout:write('neovim setup: a plain message when unitc is missing\n')
  vim.cmd('qall!')
  return
end

-- Everything that sets the file type again: a reload, :set ft, a second file.
vim.cmd('edit a.u')
vim.cmd('edit!')
vim.cmd('set filetype=unitc')
vim.cmd('edit b.u')
vim.cmd('set filetype=unitc')
local a, b = vim.fn.bufnr('a.u'), vim.fn.bufnr('b.u')
if not vim.wait(10000, function()
  return #vim.diagnostic.get(b) == 0 and vim.bo[a].omnifunc ~= '' and vim.bo[b].omnifunc ~= ''
end, 50) then
  fail('omnifunc not set on attach: ' .. vim.inspect({ vim.bo[a].omnifunc, vim.bo[b].omnifunc }))
end
local clients = unitc_clients()
if #clients ~= 1 then fail(#clients .. ' unitc clients for one session') end
for _, buf in ipairs({ a, b }) do
  if not vim.lsp.buf_is_attached(buf, clients[1].id) then fail('buffer ' .. buf .. ' is not attached') end
  if vim.bo[buf].omnifunc ~= 'v:lua.vim.lsp.omnifunc' then fail('omnifunc is ' .. vim.bo[buf].omnifunc) end
end

-- A mistake typed in insert mode is reported before insert mode ends.
-- Insert mode starts once this script has returned to the main loop.
vim.cmd('startinsert')
vim.defer_fn(function()
  if vim.api.nvim_get_mode().mode ~= 'i' then fail('insert mode did not start') end
  vim.api.nvim_buf_set_lines(b, 3, 4, false, { '  y := z' })
  -- Shown, not only known: its sign is placed.
  local function signs() return #vim.fn.sign_getplaced(b, { group = '*' })[1].signs end
  if not vim.wait(10000, function() return signs() > 0 end, 50) then
    fail('no diagnostic shown while in insert mode (' .. #vim.diagnostic.get(b) .. ' known)')
  end
  if vim.api.nvim_get_mode().mode ~= 'i' then fail('insert mode ended before the diagnostic came') end
  vim.cmd('stopinsert')
  vim.lsp.stop_client(clients[1].id)
  vim.wait(2000, function() return vim.lsp.client_is_stopped(clients[1].id) end, 50)
  io.stdout:write('neovim setup: one client for the session, omnifunc, diagnostics in insert mode\n')
  vim.cmd('qall!')
end, 200)

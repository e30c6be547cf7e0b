-- Neovim's own client (0.7 and later) against zarvel-preview --lsp, as an
-- author uses it: diagnostics of a skin with three mistakes, completion
-- after "BGMODE=", a hover, and the did-you-mean quick fix applied.
local servidor, carpeta = os.getenv('ZARVEL_PREVIEW'), os.getenv('ZARVEL_CARPETA')

local function fallar(que)
  io.stderr:write('FAIL: ' .. que .. '\n')
  vim.cmd('1cquit')
end

local function probar()
  local skin = carpeta .. '/tres.skin'
  local f = assert(io.open(skin, 'wb'))
  f:write('BGMODE=Gradiant\r\nLEFTGRAD=#FF8000\r\nLOGO=falta.bmp\r\nTITLEFONT=Tahoma,9,FFFFFF,T\r\n')
  f:close()
  vim.cmd('edit ' .. vim.fn.fnameescape(skin))
  local buf = vim.api.nvim_get_current_buf()
  local id = vim.lsp.start_client({ cmd = { servidor, '--lsp' }, name = 'zarvel', root_dir = carpeta })
  if not id then return fallar('the server did not start') end
  vim.lsp.buf_attach_client(buf, id)

  local function codigos()
    local r = {}
    for _, d in ipairs(vim.diagnostic.get(buf)) do r[d.code] = d end
    return r
  end
  if not vim.wait(10000, function() local c = codigos(); return c['bgmode-unknown'] and c['colour-not-rrggbb'] and c['bitmap-not-found'] end, 20) then
    return fallar('three mistakes, three diagnostics: got ' .. vim.inspect(vim.tbl_keys(codigos())))
  end
  local c = codigos()
  if c['bgmode-unknown'].lnum ~= 0 or c['bgmode-unknown'].col ~= 7 or c['bitmap-not-found'].lnum ~= 2 then
    return fallar('diagnostics at the wrong place: ' .. vim.inspect(c))
  end

  local function pedir(metodo, params)
    params.textDocument = vim.lsp.util.make_text_document_params(buf)
    local r = vim.lsp.buf_request_sync(buf, metodo, params, 5000)
    return r and r[id] and r[id].result
  end
  local etiquetas = {}
  for _, item in ipairs(pedir('textDocument/completion', { position = { line = 0, character = 7 } }) or {}) do
    etiquetas[item.label] = true
  end
  if not (etiquetas.SOLID and etiquetas.GRADIENT and etiquetas.FILE) then
    return fallar('completion after BGMODE=: ' .. vim.inspect(etiquetas))
  end
  local sobre = pedir('textDocument/hover', { position = { line = 3, character = 3 } })
  if not (sobre and sobre.contents.value:find('TITLEFONT', 1, true) and sobre.contents.value:find('title', 1, true)) then
    return fallar('hover on TITLEFONT: ' .. vim.inspect(sobre))
  end

  local acciones = pedir('textDocument/codeAction', {
    range = { start = { line = 0, character = 7 }, ['end'] = { line = 0, character = 15 } },
    context = { diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, 0) },
  }) or {}
  local arreglo
  for _, a in ipairs(acciones) do
    if a.title == "Write 'GRADIENT'" then arreglo = a end
  end
  if not arreglo then return fallar('no did-you-mean fix: ' .. vim.inspect(acciones)) end
  vim.lsp.util.apply_workspace_edit(arreglo.edit, 'utf-16')
  local linea = vim.api.nvim_buf_get_lines(buf, 0, 1, false)[1]
  if linea ~= 'BGMODE=GRADIENT' then return fallar('the fix wrote ' .. vim.inspect(linea)) end
  -- The edit is sent as a change; its check no longer finds the mode wrong.
  if not vim.wait(10000, function() local k = codigos(); return k['bitmap-not-found'] and not k['bgmode-unknown'] end, 20) then
    return fallar('after the fix: ' .. vim.inspect(vim.tbl_keys(codigos())))
  end
  vim.lsp.stop_client(id)
  vim.cmd('qall!')
end

local ok, error = pcall(probar)
if not ok then fallar(tostring(error)) end

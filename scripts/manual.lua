-- pandoc filter for zarvel-skin(5): what reads well on an 80-column terminal
-- and names only what a user has. Tables become lists of their rows, the
-- picture goes (a terminal cannot show it), and paths of the source tree
-- become the installed ones.
local docdir = "/usr/share/doc/zarvel-preview"  -- unless the build names another (-M docdir=)

local function texto(celda)
  return pandoc.utils.stringify(celda)
end

-- A table row as one item: its first cell bold, then each other cell led by
-- its column's heading; a cell of "—" says nothing and is left out.
local function fila(cabeceras, celdas)
  local bloques = {}
  local primera = pandoc.List(celdas[1].contents or celdas[1])
  local inicio = pandoc.List({pandoc.Strong(pandoc.utils.blocks_to_inlines(primera))})
  table.insert(bloques, pandoc.Para(inicio))
  for i = 2, #celdas do
    local contenido = pandoc.List(celdas[i].contents or celdas[i])
    if texto(contenido) ~= "—" and texto(contenido) ~= "" then
      local linea = pandoc.List({pandoc.Emph(cabeceras[i]), pandoc.Str(":"), pandoc.Space()})
      linea:extend(pandoc.utils.blocks_to_inlines(contenido))
      table.insert(bloques, pandoc.Para(linea))
    end
  end
  return bloques
end

local function Meta(m)
  if m.docdir then
    docdir = pandoc.utils.stringify(m.docdir)
  end
end

local function Table(t)
  local cabeceras = {}
  for i, celda in ipairs(t.head.rows[1].cells) do
    cabeceras[i] = texto(celda.contents)
  end
  local items = {}
  for _, cuerpo in ipairs(t.bodies) do
    for _, r in ipairs(cuerpo.body) do
      table.insert(items, fila(cabeceras, r.cells))
    end
  end
  return pandoc.BulletList(items)
end

-- A paragraph that is only a picture has nothing for a terminal.
local function Para(p)
  if #p.content == 1 and p.content[1].t == "Image" then
    return {}
  end
end

local function Code(c)
  c.text = c.text:gsub("^docs/", docdir .. "/")
  return c
end

-- The measured taskbar is a picture of the source tree: a terminal gets the
-- command that measures it instead.
local function Pandoc(doc)
  local bloques, saltar = pandoc.List(), nil
  for _, b in ipairs(doc.blocks) do
    if b.t == "Header" and saltar and b.level <= saltar then
      saltar = nil
    end
    if not saltar then
      bloques:insert(b)
      if b.t == "Header" and pandoc.utils.stringify(b) == "The taskbar, measured" then
        saltar = b.level
        bloques:insert(pandoc.Para({pandoc.Code("zarvel-render --layout SKIN"), pandoc.Space(),
          pandoc.Str("gives every element's key, position on the 240 × 320 screen and size.")}))
      end
    end
  end
  doc.blocks = bloques
  return doc
end

-- The installed folder is read first; then the elements, then the whole page.
return {{Meta = Meta}, {Table = Table, Para = Para, Code = Code}, {Pandoc = Pandoc}}

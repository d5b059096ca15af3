-- Generates a level with the world generators (always the same one, from a
-- fixed seed) and draws it as a tile map from the tile sheet of tiles.zpk,
-- with a camera over it.
local Dungeon = {}

Dungeon.seed = 1001
Dungeon.width = 40
Dungeon.height = 24
-- Texels a tile side, as the sheet's sprites have them.
Dungeon.tileTexels = 16

-- The sheet lists one sprite per tile type, in the order of the types'
-- values, so a type's value is its sprite's id.
local function loadSheet()
  local tiles = vesk.AssetBundleManager.LoadAssetBundle('tiles.zpk', true)
  return vesk.TileSheet.Load(tiles.m_AssetBundle, 'dungeon')
end

local function generate(width, height)
  engine.Random.InitState(Dungeon.seed)
  return vesk.DungeonGenerator():Generate(width, height)
end

function Dungeon:Start()
  local sheet = loadSheet()
  local level = generate(self.width, self.height)

  local mapObject = engine.SceneObject('Map')
  mapObject.transform:SetParent(self.sceneObject.transform, false)
  local map = mapObject:AddComponent('TileMapBehaviour')
  map.MeshSettings = vesk.TileMeshSettings(self.width, self.height, self.tileTexels, 1,
                                           vesk.MeshMode.SingleQuad)
  for y = 0, self.height - 1 do
    for x = 0, self.width - 1 do
      map:SetTile(x, y, sheet:Get(level:GetItem(x, y)))
    end
  end
  self.map = map

  local cameraObject = engine.SceneObject('Camera')
  cameraObject.tag = 'MainCamera'
  cameraObject.transform:SetParent(self.sceneObject.transform, false)
  cameraObject.transform.localPosition = engine.Vector3(self.width / 2, self.height / 2, -10)
  local camera = cameraObject:AddComponent('Camera')
  camera.orthographicSize = self.height / 2 + 0.5
  camera.backgroundColor = engine.Color(0.05, 0.04, 0.07, 1)
  engine.Console.Message(string.format('Dungeon: %d x %d tiles from the sheet "%s" of %d sprites',
                                       self.width, self.height, sheet.name, sheet.Count))
end

return Dungeon

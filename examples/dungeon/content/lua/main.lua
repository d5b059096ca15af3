-- The entry module: the dungeon object of the start scene gets its logic
-- from game.Dungeon, which draws a generated level as a tile map.
Game = {}

Game.manager = vesk.VeskGameManager.Instance

local dungeon = engine.SceneObject.Find('/Dungeon')
Game.dungeon = dungeon:GetComponent('LuaBehaviour'):DoFile('game.Dungeon')

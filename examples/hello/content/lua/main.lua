-- The entry module: the Lua host runs it once the scripts are loaded.
local LuaGameManager = require("game.LuaGameManager")
LuaGameManager.Start()

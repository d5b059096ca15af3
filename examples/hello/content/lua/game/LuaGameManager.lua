local LuaGameManager = {}

function LuaGameManager.Start()
  print("hello from the example game's scripts")
end

return LuaGameManager

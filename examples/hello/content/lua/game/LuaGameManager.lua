-- The game manager's script: the host calls it when the application pauses,
-- resumes and quits.
local LuaGameManager = {}

function LuaGameManager:OnAppPause(paused)
  engine.Console.Message(paused and 'game: paused' or 'game: resumed')
end

function LuaGameManager:OnAppQuit()
  local greeter = Game.greeter
  engine.Console.Message(string.format(
      '%s: %d updates and %d physics steps in %.2f s of game time; %d frames for the scripts',
      greeter.sceneObject.name, greeter.updates, greeter.physicsSteps, engine.Time.time,
      Game.frames))
end

return LuaGameManager

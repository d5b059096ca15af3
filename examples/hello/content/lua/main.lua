-- The entry module: the Lua host runs it once the scripts are loaded.
Game = {}

-- The game manager on the singleton root runs game.LuaGameManager, which
-- hears the application pause and quit.
Game.manager = vesk.VeskGameManager.Instance

-- The start scene's greeter gets its logic from game.Greeter; its sleeping
-- child stays unbound, as its object never wakes.
local greeter = engine.SceneObject.Find('/Greeter')
Game.greeter = greeter:GetComponent('LuaBehaviour'):DoFile('game.Greeter')

-- A touch on the screen plays a sound (try `--touches taps.txt --audio-out heard.wav`).
Game.tapper = require('game.Tapper').Listen(greeter)

-- The UI object with its layers; a message box opens after a second (try
-- `--screenshot 60:dialog.png`).
Game.ui = require('game.Welcome').Open(Game.greeter.this)

-- The start-up flow's loading screen has done its work once the scripts run.
local loading = engine.SceneObject.Find('/UIRoot/Bootstrap')
if loading ~= nil then
  loading:SetActive(false)
end

-- The frame function counts the frames the scripts saw.
Game.frames = 0
vesk.VeskLuaManager.Instance.updateFn = function()
  Game.frames = Game.frames + 1
end

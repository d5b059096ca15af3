-- The example's UI: the start scene's UI object (a canvas with the UI
-- manager, as "UIRoot" of "uibase.zpk") and, a second into the game, a
-- message box over the backdrop.
local Welcome = {}

function Welcome.Open(behaviour)
  vesk.EngineExtension.StartFrameTask(behaviour, function()
    coroutine.yield(engine.WaitForSeconds(1))
    vesk.Dialog.ShowMessage('Welcome to vesk!\nThis message box is a dialog of uibase.zpk.',
                            function(_, state)
      engine.Console.Message('Welcome: closed with ' .. state)
    end, true, true)
  end)
  return vesk.UIManager.Instance
end

return Welcome

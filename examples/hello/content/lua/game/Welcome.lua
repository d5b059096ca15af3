-- The example's UI: the UI object of "uibase.zpk" (a canvas with the UI
-- manager) and, a second into the game, a message box over the backdrop.
local Welcome = {}

function Welcome.Open(behaviour)
  vesk.UIManager.onInit = function()
    vesk.EngineExtension.StartFrameTask(behaviour, function()
      coroutine.yield(engine.WaitForSeconds(1))
      vesk.Dialog.ShowMessage('Welcome to vesk!\nThis message box is a dialog of uibase.zpk.',
                              function(_, state)
        engine.Console.Message('Welcome: closed with ' .. state)
      end, true, true)
    end)
  end
  return vesk.AssetBundleManager.InstantiateSceneObject('uibase.zpk', 'UIRoot')
end

return Welcome

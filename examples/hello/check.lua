-- A check of the Lua host for `vesk script`: a frame task waits half a
-- second of game time on the manual clock.
local behaviour = engine.SceneObject('Checker'):AddComponent('LuaBehaviour')
vesk.EngineExtension.StartFrameTask(behaviour, function()
  local start = engine.Time.time
  coroutine.yield(engine.WaitForSeconds(0.5))
  local waited = engine.Time.time - start
  assert(waited >= 0.5 - 1e-6, 'the wait ended early')
  print(string.format('waited %.2f s of game time, until frame %d', waited, engine.Time.frameCount))
end)

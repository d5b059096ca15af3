-- The example's greeter: tells the console what the engine gives it.
local Greeter = {}

local function say(format, ...)
  engine.Console.Message(string.format(format, ...))
end

function Greeter:Start()
  self.updates = 0
  self.physicsSteps = 0
  say('%s: started in frame %d', self.sceneObject.name, engine.Time.frameCount)
  vesk.EngineExtension.StartFrameTask(self.this, function()
    coroutine.yield(engine.WaitForSeconds(0.5))
    say('%s: half a second later, frame %d (t = %.2f s)', self.sceneObject.name,
        engine.Time.frameCount, engine.Time.time)
    coroutine.yield(engine.WaitForSeconds(5))
    say('%s: five more seconds, frame %d (t = %.2f s)', self.sceneObject.name,
        engine.Time.frameCount, engine.Time.time)
  end)
end

function Greeter:Update()
  self.updates = self.updates + 1
end

function Greeter:PhysicsUpdate()
  self.physicsSteps = self.physicsSteps + 1
end

return Greeter

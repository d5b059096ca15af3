-- Plays "tap" where a finger touches the screen: the touch listener on the
-- greeter hears presses, the sound manager plays the effect from its bundle.
local Tapper = {}

function Tapper.Listen(sceneObject)
  local input = vesk.VeskTouchInput.Get(sceneObject)
  input.touchInputDownEventHandler = function(position)
    vesk.SoundManager.PlaySound('tap')
    engine.Console.Message(string.format('Tapper: tap at (%d, %d)', math.floor(position.x),
                                         math.floor(position.y)))
  end
  return input
end

return Tapper

-- Connects to the game server, sends one message once connected, and closes
-- when the echo comes back.
local Hello = {}

local kMessageId = 1
local kGreeting = 'hello'

local function say(text)
  engine.Console.Message('net: ' .. text)
end

function Hello.Start(ip, port)
  local codec = vesk.pbproc.api
  codec.pbproc_set_little_endian(1)
  codec.pbproc_set_expected_flag(0)
  codec.pbproc_set_encode_compress(0)
  codec.pbproc_set_magic_code(0)

  local client = vesk.VeskGameClient.Instance
  local state = {answered = false}
  client:setOnConnectCallback(function(connected)
    if not connected then
      say('could not connect to ' .. ip .. ':' .. port)
      return
    end
    client:SendMessage(kGreeting, kMessageId)
    say('connected to ' .. ip .. ':' .. port .. ', sent ' .. kGreeting)
  end)
  client:setOnGetServerMessage(function(body, msgID)
    state.answered = true
    say('sent ' .. kGreeting .. ', got ' .. body .. ' back as message ' .. msgID)
    client:Close()
  end)
  client:setOnClose(function()
    say(state.answered and 'closed' or 'closed before an answer came')
  end)
  client:ConnectToServer(ip, port)
  return state
end

return Hello

-- Where the game server listens: "game_server_ip" and "game_server_port" of
-- the application's developer_config.properties.
local ServerAddress = {}

local kConfigFile = 'developer_config.properties'

local function settings(text)
  local found = {}
  for line in string.gmatch(text, '[^\r\n]+') do
    local key, value = string.match(line, '^%s*([^=#%s]+)%s*=%s*(.-)%s*$')
    if key then found[key] = value end
  end
  return found
end

function ServerAddress.Read()
  local path = engine.Application.streamingAssetsPath .. '/' .. kConfigFile
  local found = settings(vesk.FileUtil.ReadBytesFile(path))
  local port = tonumber(found.game_server_port)
  if not found.game_server_ip or not port then
    error(kConfigFile .. ' needs game_server_ip and game_server_port')
  end
  return found.game_server_ip, port
end

return ServerAddress

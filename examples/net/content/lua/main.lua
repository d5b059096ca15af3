-- The entry module: reads where the game server is and says hello to it.
local ServerAddress = require('game.ServerAddress')
local Hello = require('game.Hello')

Game = {}
Game.hello = Hello.Start(ServerAddress.Read())

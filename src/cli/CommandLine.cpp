/*
 * Turns the program's arguments into one subcommand call and hands back its exit code. Main
 * chooses by the first argument alone: help and version are answered here, and any other known
 * word passes the remaining arguments to its own command class, whose result is returned
 * unchanged. The caller supplies both output streams; an unknown word is reported on err and gives
 * 2.
 */
#include "cli/CommandLine.h"

#include <unistd.h>

#include <iostream>

#include "cli/ApiCommand.h"
#include "cli/GameServerCommand.h"
#include "cli/PackCommand.h"
#include "cli/RunCommand.h"
#include "cli/ScriptCommand.h"
#include "cli/ServeCommand.h"
#include "vesk/startup/CurrentBundleVersion.h"

namespace vesk::cli {

int CommandLine::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The empty test has to come first, since the others read args[0]. A bare `vesk` therefore
  // prints the help and succeeds.
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(out);
    return 0;
  }
  if (args[0] == "--version") {
    PrintVersion(out);
    return 0;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "run") {
    return RunCommand::Run(rest, out, err);
  }
  if (args[0] == "script") {
    return ScriptCommand::Run(rest, out, err);
  }
  if (args[0] == "pack") {
    // The last argument is true only when err is the process's own std::cerr and standard error is
    // a terminal. The addresses are compared, so a string stream passed as err gives false even
    // when run from a terminal.
    return PackCommand::Run(rest, out, err, &err == &std::cerr && isatty(STDERR_FILENO) == 1);
  }
  if (args[0] == "api") {
    return ApiCommand::Run(rest, out, err);
  }
  if (args[0] == "serve") {
    return ServeCommand().Run(rest, out);
  }
  if (args[0] == "gameserver") {
    return GameServerCommand().Run(rest, out, err);
  }
  err << "vesk: unknown command '" << args[0] << "' (see vesk --help)\n";
  return 2;
}

void CommandLine::PrintHelp(std::ostream& out) {
  // Nothing ties this text to the branches in Main: a new command or option has to be added here
  // by hand.
  out << "usage: vesk <command> [options]\n"
         "\n"
         "commands:\n"
         "  run DIR [--frames N] [--data DIR] [--scripts SRC] [--size WxH]\n"
         "      [--screenshot FRAME:FILE]... [--window] [--server URL]\n"
         "                           run the game in DIR on the manual clock, headless\n"
         "                           or in a window (through the start-up flow when its\n"
         "                           start scene holds GameBootstrap)\n"
         "  script FILE.lua [--frames N] [--app DIR]\n"
         "                           run a Lua file with the whole script surface\n"
         "                           (vesk script --help for an example)\n"
         "  pack CONTENT --out DIR [--apk] [--startup-archives] ...\n"
         "                           build the game's bundles, archives and lists from\n"
         "                           CONTENT (vesk pack --help for the options)\n"
         "  serve DIR [--port N] [--host H] [--rate BYTES]\n"
         "                           serve the files of DIR over HTTP for development\n"
         "  api                      print the lua-language-server definitions of the script API\n"
         "  gameserver [--port N] [--host H] [--script FILE] [--codec PATH]\n"
         "             [--big-endian] [--flag N] [--magic N] [--compress]\n"
         "                           run the test game server (echoes unless scripted)\n"
         "  --version                print the program version\n"
         "  --help                   show this help\n";
}

void CommandLine::PrintVersion(std::ostream& out) {
  out << "vesk " << CurrentBundleVersion::version << " (" << CurrentBundleVersion::versionCode
      << ")\n";
}

}  // namespace vesk::cli

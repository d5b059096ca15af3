/*
 * Passes the arguments after the program name to CommandLine::Main.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vesk::cli::CommandLine::Main(args, std::cout, std::cerr);
}

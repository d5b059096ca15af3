/*
 * Walks the include graph from each header directly under src/vesk/support and fails when a chain
 * reaches an OpenSSL header. Includes are read as plain text with no preprocessing, so one inside
 * a disabled #if block counts too. Quoted targets are followed when they exist relative to src.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vesk {
namespace {

const std::filesystem::path kSourceRoot = std::filesystem::path(VESK_SOURCE_DIR) / "src";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The target of an "#include" line with its opening bracket ('<' or '"'),
// or nothing for any other line.
std::pair<char, std::string> IncludeOf(const std::string& line) {
  std::istringstream words(line);
  std::string hash;
  std::string rest;
  words >> hash;
  if (hash == "#") {
    words >> hash;
    hash = "#" + hash;
  }
  if (hash != "#include" || !(words >> rest) || rest.size() < 3) {
    return {};
  }
  // The search starts at 1 to pass the opening bracket. For "<a/b.h>" close is 6, and close - 1
  // keeps the 5 characters between the brackets.
  const auto close = rest.find_first_of(">\"", 1);
  return {rest[0], rest.substr(1, close == std::string::npos ? close : close - 1)};
}

// The OpenSSL headers a header includes directly or through the project's
// headers, each with the chain of includes that reaches it.
void FindOpenSslIncludes(const std::string& header, const std::string& chain,
                         std::set<std::string>& visited, std::vector<std::string>& found) {
  // Marking a header before reading it ends include cycles, and it means a header reached by two
  // routes is reported through the first one alone.
  if (!visited.insert(header).second) {
    return;
  }
  std::istringstream text(ReadText(kSourceRoot / header));
  for (std::string line; std::getline(text, line);) {
    const auto [bracket, target] = IncludeOf(line);
    if (bracket == '<' && target.starts_with("openssl/")) {
      found.push_back(chain + " -> <" + target + ">");
    } else if (bracket == '"' && std::filesystem::exists(kSourceRoot / target)) {
      FindOpenSslIncludes(target, chain + " -> " + target, visited, found);
    }
  }
}

TEST(PublicHeadersTest, SupportHeadersIncludeNoOpenSsl) {
  std::vector<std::string> headers;
  // The iterator does not descend, so headers in subfolders are checked just when one of these
  // includes them.
  for (const auto& entry : std::filesystem::directory_iterator(kSourceRoot / "vesk/support")) {
    if (entry.path().extension() == ".h") {
      headers.push_back("vesk/support/" + entry.path().filename().string());
    }
  }
  ASSERT_GE(headers.size(), 5u);
  for (const std::string& header : headers) {
    std::set<std::string> visited;
    std::vector<std::string> found;
    FindOpenSslIncludes(header, header, visited, found);
    // The streamed text is evaluated only on failure, so front() is not called on an empty vector.
    EXPECT_TRUE(found.empty()) << found.front();
  }
}

}  // namespace
}  // namespace vesk

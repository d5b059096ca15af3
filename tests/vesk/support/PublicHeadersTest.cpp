#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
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

// The OpenSSL headers a header includes directly or through the project's
// headers, each with the chain of includes that reaches it.
void FindOpenSslIncludes(const std::string& header, const std::string& chain,
                         std::set<std::string>& visited, std::vector<std::string>& found) {
  if (!visited.insert(header).second) {
    return;
  }
  static const std::regex kInclude(R"(#\s*include\s*([<"])([^>"]+)[>"])");
  const std::string text = ReadText(kSourceRoot / header);
  for (std::sregex_iterator it(text.begin(), text.end(), kInclude), end; it != end; ++it) {
    const std::string target = (*it)[2];
    if ((*it)[1] == "<" && target.starts_with("openssl/")) {
      found.push_back(chain + " -> <" + target + ">");
    } else if ((*it)[1] == "\"" && std::filesystem::exists(kSourceRoot / target)) {
      FindOpenSslIncludes(target, chain + " -> " + target, visited, found);
    }
  }
}

TEST(PublicHeadersTest, SupportHeadersIncludeNoOpenSsl) {
  std::vector<std::string> headers;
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
    EXPECT_TRUE(found.empty()) << found.front();
  }
}

}  // namespace
}  // namespace vesk

/*
 * Compares and raises dotted version texts by splitting them into views of their parts and
 * checking that each is all digits. The numbers are compared as text, without conversion to an
 * integer type.
 */
#include "vesk/startup/flow/ContentVersion.h"

#include <algorithm>
#include <vector>

namespace vesk {
namespace {

std::vector<std::string_view> Parts(std::string_view version) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto dot = version.find('.', start);
    // For the last part dot is npos, and substr cuts the overlong count to the end. An empty
    // version yields one empty part, which IsNumber rejects.
    parts.push_back(version.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool IsNumber(std::string_view part) {
  return !part.empty() &&
         std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view WithoutLeadingZeros(std::string_view part) {
  const auto first = part.find_first_not_of('0');
  return first == std::string_view::npos ? std::string_view("0") : part.substr(first);
}

// Digit texts of any length, by value.
int CompareNumbers(std::string_view a, std::string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  // Without leading zeros the longer digit text is the larger number, so "10" beats "9"; at equal
  // length, text order is numeric order.
  if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
  const int order = a.compare(b);
  return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

}  // namespace

bool ContentVersion::IsValid(std::string_view version) {
  const auto parts = Parts(version);
  return std::all_of(parts.begin(), parts.end(), IsNumber);
}

int ContentVersion::CompareVersion(std::string_view newVersion, std::string_view oldVersion) {
  if (!IsValid(newVersion) || !IsValid(oldVersion)) return -1;
  const auto newParts = Parts(newVersion);
  const auto oldParts = Parts(oldVersion);
  if (newParts.size() != oldParts.size()) return -1;
  for (std::size_t i = 0; i < newParts.size(); ++i) {
    if (const int order = CompareNumbers(newParts[i], oldParts[i]); order != 0) return order;
  }
  return 0;
}

bool ContentVersion::UpdateDue(std::string_view serverVersion, std::string_view installedVersion,
                               std::string_view packagedVersion) {
  // An invalid or absent text on either side compares as -1, so no update is due then.
  return CompareVersion(serverVersion, installedVersion) > 0 &&
         CompareVersion(serverVersion, packagedVersion) > 0;
}

std::optional<std::string> ContentVersion::Bump(std::string_view version) {
  if (!IsValid(version)) return std::nullopt;
  std::string bumped(version);
  auto digit = bumped.rbegin();
  for (; digit != bumped.rend() && *digit == '9'; ++digit) *digit = '0';
  // The part was all 9s and is now all zeros, so a 1 goes in front of it: "1.99" gives "1.100",
  // with no carry over the dot. base() is the position just after the dot, or the start of the
  // text.
  if (digit == bumped.rend() || *digit == '.') {
    bumped.insert(digit.base(), '1');
  } else {
    ++*digit;
  }
  return bumped;
}

}  // namespace vesk

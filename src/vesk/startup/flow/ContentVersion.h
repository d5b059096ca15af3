#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Version texts: decimal parts joined by ".", such as "1.0.0.5".
//
// A text is valid when every part is one or more ASCII digits. Parts compare
// by their numeric value: "1.10" is newer than "1.9", and "1.01" equals
// "1.1". Parts may be any length, so no part overflows. The empty text, and a
// text with an empty part, a sign, white space or any other character, is
// treated like an absent version.
class ContentVersion {
 public:
  // 1 when newVersion is newer, 0 when both are equal, -1 when it is older,
  // when either is absent or invalid, or when their part counts differ (so
  // "1.0.2" against "0.0.0.0" is -1).
  static int CompareVersion(std::string_view newVersion, std::string_view oldVersion);

  static bool IsValid(std::string_view version);

  // Whether the server's content version calls for the server's lists: it
  // must be newer than the installed one and than the packaged one.
  static bool UpdateDue(std::string_view serverVersion, std::string_view installedVersion,
                        std::string_view packagedVersion);

  // The version with its last part one higher ("1.0.0.9" gives "1.0.0.10");
  // none for an invalid text.
  static std::optional<std::string> Bump(std::string_view version);
};

}  // namespace vesk

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vesk/startup/RemoteGameConfig.h"

namespace vesk {

// The client's configuration record: filled from the build's developer file,
// corrected by the resource server's site description and read by scripts.
// Properties read through a method named after the property and write through
// "set" + that name. Main thread only.
class GameConfig {
 public:
  // Build setting holding the default login-server base address.
  static constexpr std::string_view kAuthUrlSetting = "login_server_url";

  GameConfig();

  // The process's one instance, created with the defaults on first use.
  static GameConfig& localConfig();
  // Assign through the reference to replace the remote versions.
  static RemoteGameConfig& remoteConfig();

  static std::string LocalSubVersionKey();
  static std::string LocalResVersionKey();
  static void ResetConfig();
  // An empty text stores "0".
  static void SetRemoteConfig(std::string_view subVersion, std::string_view resVersion);
  static void SetRemoteConfig(std::string_view baseVersion);

  // Applies the text of "developer_config.properties" ("key=value" lines).
  void ApplyDeveloperConfig(std::string_view text);

  std::string GetConfig(std::string_view key) const;
  std::map<std::string, std::string, std::less<>>& configs() { return configs_; }

  // Empty fields fall back to GetConfig once and keep what it gave.
  const std::string& subVersion();
  void setSubVersion(std::string_view value) { subVersion_ = value; }
  const std::string& resVersion();
  void setResVersion(std::string_view value) { resVersion_ = value; }
  const std::string& assetDomain();
  void setAssetDomain(std::string_view value) { assetDomain_ = value; }
  const std::string& assetDomainBk();
  void setAssetDomainBk(std::string_view value) { assetDomainBk_ = value; }
  const std::string& tracertDomain();
  void setTracertDomain(std::string_view value) { tracertDomain_ = value; }
  const std::string& resid();
  void setResid(std::string_view value) { resid_ = value; }
  const std::string& PAY_CONFIG_TYPE();
  void setPAY_CONFIG_TYPE(std::string_view value) { payConfigType_ = value; }
  const std::string& tpuid();
  void setTpuid(std::string_view value) { tpuid_ = value; }
  const std::string& LANGUAGE();
  void setLANGUAGE(std::string_view value) { language_ = value; }

  const std::string& platform() const { return platform_; }
  void setPlatform(std::string_view value) { platform_ = value; }
  const std::string& AuthURL() const { return authUrl_; }
  void setAuthURL(std::string_view value) { authUrl_ = value; }
  const std::string& Spid() const { return spid_; }
  void setSpid(std::string_view value) { spid_ = value; }
  const std::string& ChannelID() const { return channelId_; }
  void setChannelID(std::string_view value) { channelId_ = value; }
  const std::string& AdCode() const { return adCode_; }
  void setAdCode(std::string_view value) { adCode_ = value; }
  const std::string& USE_SDK() const { return useSdk_; }
  void setUSE_SDK(std::string_view value) { useSdk_ = value; }
  bool openLocalization() const { return openLocalization_; }
  void setOpenLocalization(bool value) { openLocalization_ = value; }
  bool isBaseUpdate() const { return isBaseUpdate_; }
  void setIsBaseUpdate(bool value) { isBaseUpdate_ = value; }
  bool isPC() const { return isPc_; }
  void setIsPC(bool value) { isPc_ = value; }
  std::int32_t MinServerId() const { return minServerId_; }
  void setMinServerId(std::int32_t value) { minServerId_ = value; }
  std::int32_t MaxServerId() const { return maxServerId_; }
  void setMaxServerId(std::int32_t value) { maxServerId_ = value; }
  std::int32_t gameLoadID() const { return gameLoadId_; }
  void setGameLoadID(std::int32_t value) { gameLoadId_ = value; }
  std::int32_t gameLogoID() const { return gameLogoId_; }
  void setGameLogoID(std::int32_t value) { gameLogoId_ = value; }

 private:
  const std::string& Lazy(std::string& field, std::string_view key);
  void ApplyEntry(std::string_view key, std::string_view value);
  void ApplyNumber(std::string_view key, std::string_view value, std::int32_t& field);
  void ApplyAuthUrl(std::string_view value);

  std::map<std::string, std::string, std::less<>> configs_;
  std::string subVersion_;
  std::string resVersion_;
  std::string assetDomain_;
  std::string platform_ = "taptap";
  bool openLocalization_ = false;
  bool isBaseUpdate_ = false;
  std::string assetDomainBk_;
  std::string tracertDomain_;
  std::string authUrl_;
  std::string spid_ = "qov";
  std::string channelId_ = "editor-channelid";
  std::string adCode_ = "editor";
  std::string payConfigType_ = "A";
  std::string useSdk_ = "0";
  std::string tpuid_ = "1";
  std::string resid_ = "qov";
  std::string language_ = "zh-CN";
  bool isPc_ = false;
  std::int32_t minServerId_ = 0;
  std::int32_t maxServerId_ = 0;
  std::int32_t gameLoadId_ = 0;
  std::int32_t gameLogoId_ = 0;
};

}  // namespace vesk

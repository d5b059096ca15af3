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
  void setSubVersion(std::string_view value) { m_subVersion = value; }
  const std::string& resVersion();
  void setResVersion(std::string_view value) { m_resVersion = value; }
  const std::string& assetDomain();
  void setAssetDomain(std::string_view value) { m_assetDomain = value; }
  const std::string& assetDomainBk();
  void setAssetDomainBk(std::string_view value) { m_assetDomainBk = value; }
  const std::string& tracertDomain();
  void setTracertDomain(std::string_view value) { m_tracertDomain = value; }
  const std::string& resid();
  void setResid(std::string_view value) { m_resid = value; }
  const std::string& PAY_CONFIG_TYPE();
  void setPAY_CONFIG_TYPE(std::string_view value) { m_payConfigType = value; }
  const std::string& tpuid();
  void setTpuid(std::string_view value) { m_tpuid = value; }
  const std::string& LANGUAGE();
  void setLANGUAGE(std::string_view value) { m_language = value; }

  const std::string& platform() const { return m_platform; }
  void setPlatform(std::string_view value) { m_platform = value; }
  const std::string& AuthURL() const { return m_authurl; }
  void setAuthURL(std::string_view value) { m_authurl = value; }
  const std::string& Spid() const { return m_spid; }
  void setSpid(std::string_view value) { m_spid = value; }
  const std::string& ChannelID() const { return m_channelID; }
  void setChannelID(std::string_view value) { m_channelID = value; }
  const std::string& AdCode() const { return m_adCode; }
  void setAdCode(std::string_view value) { m_adCode = value; }
  const std::string& USE_SDK() const { return m_use_sdk; }
  void setUSE_SDK(std::string_view value) { m_use_sdk = value; }
  bool openLocalization() const { return m_openLocalization; }
  void setOpenLocalization(bool value) { m_openLocalization = value; }
  bool isBaseUpdate() const { return m_isBaseUpdate; }
  void setIsBaseUpdate(bool value) { m_isBaseUpdate = value; }
  bool isPC() const { return m_isPC; }
  void setIsPC(bool value) { m_isPC = value; }
  std::int32_t MinServerId() const { return m_minServerId; }
  void setMinServerId(std::int32_t value) { m_minServerId = value; }
  std::int32_t MaxServerId() const { return m_maxServerId; }
  void setMaxServerId(std::int32_t value) { m_maxServerId = value; }
  std::int32_t gameLoadID() const { return m_gameLoadID; }
  void setGameLoadID(std::int32_t value) { m_gameLoadID = value; }
  std::int32_t gameLogoID() const { return m_gameLogoID; }
  void setGameLogoID(std::int32_t value) { m_gameLogoID = value; }

 private:
  const std::string& Lazy(std::string& field, std::string_view key);
  void ApplyEntry(std::string_view key, std::string_view value);
  void ApplyNumber(std::string_view key, std::string_view value, std::int32_t& field);
  void ApplyAuthUrl(std::string_view value);

  std::map<std::string, std::string, std::less<>> configs_;
  std::string m_subVersion;
  std::string m_resVersion;
  std::string m_assetDomain;
  std::string m_platform = "taptap";
  bool m_openLocalization = false;
  bool m_isBaseUpdate = false;
  std::string m_assetDomainBk;
  std::string m_tracertDomain;
  std::string m_authurl;
  std::string m_spid = "qov";
  std::string m_channelID = "editor-channelid";
  std::string m_adCode = "editor";
  std::string m_payConfigType = "A";
  std::string m_use_sdk = "0";
  std::string m_tpuid = "1";
  std::string m_resid = "qov";
  std::string m_language = "zh-CN";
  bool m_isPC = false;
  std::int32_t m_minServerId = 0;
  std::int32_t m_maxServerId = 0;
  std::int32_t m_gameLoadID = 0;
  std::int32_t m_gameLogoID = 0;
};

}  // namespace vesk

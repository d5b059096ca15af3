/*
 * Keeps the start-up texts as compile-time constants, so showing one needs no file or lookup. Most
 * are Chinese status lines, prompts and error messages. Some carry numbered placeholders, which
 * the code that shows them must fill in, as nothing here does any formatting.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

// The fixed texts of the start-up screens, shown before any language bundle
// or script has loaded.
struct StringTable {
  // "OK" and "Cancel". UpdateDialogController does not use these two: its buttons take their words
  // from OkWord and CancelWord.
  static constexpr std::string_view STR_4 = "确定";
  static constexpr std::string_view STR_5 = "取消";
  static constexpr std::string_view STR_6 = "正在检测网络，请稍候...";
  // Takes two values: 1 and 3 give "检测网络(1/3)".
  static constexpr std::string_view STR_7 = "检测网络({0}/{1})";
  // This text and the next three tell failures apart: name lookup of the resource server,
  // connecting to it, its script, and the player's own network.
  static constexpr std::string_view STR_8 = "解析资源服域名失败，请稍后再尝试";
  static constexpr std::string_view STR_9 = "无法连接资源服，请稍后再尝试";
  static constexpr std::string_view STR_10 = "资源服务器脚本运行失败";
  static constexpr std::string_view STR_11 = "网络连接失败，请检查网络后重试";
  static constexpr std::string_view STR_13 = "正在获取服务器信息...";
  static constexpr std::string_view STR_17 = "正在获取版本信息...";
  static constexpr std::string_view STR_21 = "版本信息获取失败，请稍后再尝试";
  static constexpr std::string_view STR_26 = "正在比较资源版本...";
  static constexpr std::string_view STR_39 = "正在读取资源列表...";
  static constexpr std::string_view STR_40 = "资源列表读取失败";
  // The units are part of the text, so the values must already be in MB, MB and KB/s. F1 and F2
  // stand for one and two decimals: 12.34, 80 and 512.5 show as 12.3, 80.0 and 512.50.
  static constexpr std::string_view STR_47 = "正在准备下载...";
  static constexpr std::string_view STR_48 =
      "当前资源加载:{0:F1} MB,   总大小:{1:F1} MB,   速度:{2:F2} KB/s ";
  static constexpr std::string_view STR_49 = "资源下载完成";
  static constexpr std::string_view STR_56 = "资源下载失败，请稍后再尝试";
  static constexpr std::string_view STR_57 = "正在校验资源...";
  static constexpr std::string_view STR_60 = "资源校验失败";
  static constexpr std::string_view STR_61 = "正在解压资源...";
  static constexpr std::string_view STR_72 = "解压资源失败";
  // Takes the download size in MB and asks whether to start; the line break puts the question on
  // its own line.
  static constexpr std::string_view STR_77 = "游戏资源有新版本(下载大小{0:F1} MB)\n是否开始下载？";
  static constexpr std::string_view STR_79 = "存储空间不足，请清理后重试";
  static constexpr std::string_view STR_80 = "正在进入游戏...";
  static constexpr std::string_view STR_82 = "更新文件出现错误，请稍候再试";
  static constexpr std::string_view STR_83 = "配置文件读取错误！";
  static constexpr std::string_view STR_84 = "配置文件写入错误！";
  static constexpr std::string_view STR_85 = "本地版本列表读取错误，无法更新！";
  static constexpr std::string_view STR_86 = "本地版本列表写入错误！";
  static constexpr std::string_view STR_87 = "客户端版本过低，请更新到最新版本";
  static constexpr std::string_view STR_90 = "正在连接服务器...";
  static constexpr std::string_view STR_92 = "服务器维护中，请稍后再尝试";
  static constexpr std::string_view STR_93 = "连接超时，请稍后再尝试";
  static constexpr std::string_view STR_94 = "下载超时，请稍后再尝试";
  static constexpr std::string_view STR_96 = "资源文件不存在";
  static constexpr std::string_view STR_97 = "连接资源服务器错误";
  // This text and the next name the packaging setting that is empty, so they must follow any
  // renaming of those fields.
  static constexpr std::string_view STR_98 = "打包配置文件错误:U8_AUTH_URL字段是空";
  static constexpr std::string_view STR_99 = "打包配置文件错误:newgame_spid字段是空";
  static constexpr std::string_view STR_100 = "正在加载游戏...";
  static constexpr std::string_view STR_1000 = "首次启动游戏解压资源";
  static constexpr std::string_view STR_1001 =
      "首次启动游戏解压资源{0}/{1}(不需要额外流量，请耐心等待)";
  static constexpr std::string_view STR_1002 = "资源解压完成";
  static constexpr std::string_view STR_1003 = "资源解压失败，请重新启动游戏";
  static constexpr std::string_view STR_1004 = "提示";
  // The zeros in this group are text, unlike the two integer ids below, so they compare with "0"
  // and not with 0.
  static constexpr std::string_view STR_U8SDK = "0";
  static constexpr std::string_view STR_Path = "";
  static constexpr std::string_view STR_BindingFile = "0";
  static constexpr std::string_view STR_LoadingPic = "0";
  static constexpr std::string_view STR_ZipKey = "";
  static constexpr std::string_view STR_ZipCount = "0";
  static constexpr std::int32_t gameLogoID = 2;
  static constexpr std::int32_t gameLoadingID = 1;
};

}  // namespace vesk

/*
 * Runs the whole version check against a local HTTP server: the site description, then the
 * resource list, then the changed files, and last the Lua start. Two outcomes of trouble are kept
 * apart. A description or list that cannot be fetched or verified stops at an error line and the
 * game does not start, whereas a failed file download lets the player in on the old set. Either
 * way nothing of the new set may count as installed. Cases differ in what the server or the data
 * folder holds, so each is prepared before Boot and closed with Restart.
 */
#include <gtest/gtest.h>

#include "StartupScreenSandbox.h"
#include "cli/pack/ReleaseSigner.h"
#include "engine/platform/BuildSettings.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/startup/flow/StringTable.h"

namespace vesktest {
namespace {

using vesk::StringTable;

class GameStartControllerTest : public StartupScreenSandbox {
 protected:
  // Counts requests at the server, so a fetch is noticed even if its result is thrown away. The
  // count grows over the server's life; callers compare two readings.
  std::size_t ListFetches() const {
    return server_->CountRequests("GET", "/Android/wwwResource.txt");
  }
  // The installed set is the old one: nothing of the update was installed.
  void ExpectOldSetInstalled() const {
    // The new list and the new version file mark an update as complete, so both must be absent or
    // empty, along with the bundle that the update would bring.
    EXPECT_EQ(WritableText("wwwResource.txt"), "");
    EXPECT_EQ(WritableText("newVersion.txt"), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Writable()) / "b.zpk"));
  }
  // The checksum in the site description has to be the MD5 of exactly the served bytes, or the
  // list would be refused before the test reaches its point. Both are therefore replaced together,
  // after PackReleases has put up the normal ones.
  void ServeList(const std::string& list) {
    server_->Serve("/Android/wwwResource.txt", list);
    ServeSiteWith("assetChecksum",
                  vesk::MobileUtil::GenMD5(
                      std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size())));
  }
};

TEST_F(GameStartControllerTest, TheVersionsDecideWhetherTheListsAreFetched) {
  struct Case {
    std::string server;
    std::string installed;  // "" for no installed version file
    std::string packaged;
    bool fetchesLists;
  };
  const Case cases[] = {
      {"1.0.0.5", "1.0.0.5", "1.0.0.4", false}, {"1.0.0.6", "", "1.0.0.5", true},
      {"1.0.0.6", "", "1.0.0.6", false},        {"1.0.6", "", "1.0.0.5", false},
      {"1.0.0.10", "1.0.0.9", "1.0.0.5", true},
  };
  PackReleases();
  // The loop overwrites the packaged version file, so its text is kept here and written back at
  // the end.
  const std::string packagedText = engine::FileIo::ReadText(App() / "newVersion.txt").value();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server + " installed " + c.installed + " packaged " + c.packaged);
    ServeSiteWith("assetVersion", c.server);
    // Removes what the case before installed, otherwise its version file would decide this one.
    std::filesystem::remove_all(Writable());
    std::filesystem::create_directories(Writable());
    if (!c.installed.empty()) {
      std::ofstream(std::filesystem::path(Writable()) / "newVersion.txt")
          << "apkVersion:1.0.1\nassetVersion:" << c.installed << "\nassetChecksum:x";
    }
    std::ofstream(App() / "newVersion.txt", std::ios::trunc)
        << "apkVersion:1.0.1\nassetVersion:" << c.packaged << "\nassetChecksum:x";
    // The release is packed once for all rows, so the server's count carries over; the difference
    // is what this boot fetched.
    const std::size_t fetchesBefore = ListFetches();
    Boot();
    ASSERT_TRUE(EntersTheGame());
    EXPECT_EQ(ListFetches() - fetchesBefore, c.fetchesLists ? 1u : 0u);
    EXPECT_EQ(Release(), c.fetchesLists ? "new" : "old");
    Restart();
  }
  std::ofstream(App() / "newVersion.txt", std::ios::trunc) << packagedText;
}

TEST_F(GameStartControllerTest, AnUpdateInstallsTheServersSetAndThenEntersTheGame) {
  PackReleases();
  Boot();
  ASSERT_TRUE(EntersTheGame());
  auto* controller = Controller();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(Release(), "new");
  EXPECT_EQ(WritableText("wwwResource.txt"), serverList_);
  // The version text is installed exactly as received, and it equals the one packed into the new
  // release.
  EXPECT_EQ(WritableText("newVersion.txt"), controller->requestVersion);
  EXPECT_EQ(controller->requestVersion,
            engine::FileIo::ReadText(Dir().Path() / "new/app/newVersion.txt").value());
  EXPECT_EQ(WritableText("b.zpk").empty(), false);
  // The journal of finished files is left empty once the update is complete, so a later update
  // does not take over its entries.
  EXPECT_EQ(WritableText("hashtmp/tmp.file"), "");
  EXPECT_FALSE(controller->FirstEnterUpdate());
  EXPECT_EQ(controller->_errorCode, vesk::eErrorNone);
  EXPECT_EQ(controller->m_speedText()->GetText(), "");
  EXPECT_EQ(vesk::GameConfig::localConfig().assetDomain(), server_->Url(""));
  EXPECT_TRUE(HasLine("get web site sure:" + server_->Url("/auth/xml/qov.xml")));
  // The Lua host's progress reached the status line and the fill.
  EXPECT_EQ(Status(), "Loading resources, Please wait...(Costs no cellular data)100 % ");
  EXPECT_FLOAT_EQ(controller->m_progressImg()->FillAmount(), 1.0f);
  // A double negative: it passes when the bar's object is active.
  EXPECT_FALSE(controller->m_progressImg()->GetSceneObject()->ActiveSelf() == false);

  // The next start finds the server's version installed and fetches no list.
  const std::size_t fetches = ListFetches();
  Restart();
  Boot();
  ASSERT_TRUE(EntersTheGame());
  EXPECT_EQ(ListFetches(), fetches);
  EXPECT_EQ(Release(), "new");
}

TEST_F(GameStartControllerTest, AChecksumThatDiffersInLetterCaseOnlyIsRefused) {
  PackReleases();
  std::string upper = vesk::MobileUtil::GenMD5(
      std::span(reinterpret_cast<const std::uint8_t*>(serverList_.data()), serverList_.size()));
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ServeSiteWith("assetChecksum", upper);
  Boot();
  EXPECT_EQ(StatusOnce(std::string(StringTable::STR_82)), StringTable::STR_82);
  StepFrames(10);
  EXPECT_FALSE(LuaStarted());
  // No file update object exists, so the refusal came before any download was set up.
  EXPECT_EQ(Controller()->perFileUpdate(), nullptr);
  ExpectOldSetInstalled();
}

TEST_F(GameStartControllerTest, ALargeUpdateOverMobileDataAsksFirst) {
  // Reachability is set once and holds for both rounds of the loop; over a local network the same
  // size would raise no question.
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  // Cancel comes first and OK second, each on freshly packed releases.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    PackReleases();
    // 250 MB by the list: the bundle's entry claims it.
    std::string list = serverList_;
    const auto line = list.find("b.zpk$");
    // "b.zpk$" is six characters long, so line + 6 is the first digit of the size and the next '$'
    // ends it. The new value 262144000 is 250 * 1048576; the other entries add less than a
    // megabyte, which the text drops.
    const auto sizeEnd = list.find('$', line + 6);
    list = list.substr(0, line + 6) + "262144000" + list.substr(sizeEnd);
    ServeList(list);
    Boot();
    ASSERT_TRUE(StepUntil([] { return ShownDialog() != nullptr; }));
    StepFrames(2);  // its buttons are wired before its first frame
    engine::SceneObject* dialog = ShownDialog();
    EXPECT_EQ(DialogText(*dialog, "Text"),
              "For a better gaming experience, you need to update the incremental package for "
              "download 250.0M.");
    EXPECT_EQ(DialogText(*dialog, "ButtonOK/Text"), "OK");
    EXPECT_EQ(DialogText(*dialog, "ButtonCancel/Text"), "Cancel");
    // While the question is open no download may have begun.
    EXPECT_EQ(Controller()->perFileUpdate(), nullptr);
    Click(*dialog, ok ? "ButtonOK" : "ButtonCancel");
    StepFrames(5);
    if (ok) {
      ASSERT_NE(Controller()->perFileUpdate(), nullptr);
      // The size only sets the question; the files are checked by digest.
      ASSERT_TRUE(EntersTheGame());
      EXPECT_EQ(Release(), "new");
      EXPECT_EQ(WritableText("wwwResource.txt"), list);
    } else {
      // Further frames give a wrongly started download time to show itself before its absence is
      // checked.
      StepFrames(10);
      EXPECT_EQ(Controller()->perFileUpdate(), nullptr);
      EXPECT_FALSE(LuaStarted());
      EXPECT_NE(bootstrap_->loadingScreen(), nullptr);
      ExpectOldSetInstalled();
    }
    Restart();
    // Empties the data folder so that the next round starts again from the packaged set.
    std::filesystem::remove_all(Writable());
    std::filesystem::create_directories(Writable());
  }
}

TEST_F(GameStartControllerTest, AListThatNamesAFileOutsideTheDataFolderIsRefusedWhole) {
  PackReleases();
  // The entry is well formed and its size matches the four bytes served below, so the path leading
  // out of the folder is the reason for the refusal.
  ServeList(serverList_ + "\n../escaped.txt$4$0123456789abcdef0123456789abcdef");
  server_->Serve("/escaped.txt", "evil");
  Boot();
  EXPECT_EQ(StatusOnce(std::string(StringTable::STR_82)), StringTable::STR_82);
  StepFrames(10);
  EXPECT_FALSE(LuaStarted());
  EXPECT_FALSE(std::filesystem::exists(Dir().Path() / "escaped.txt"));
  // No journal folder and no request for the harmless b.zpk: one bad entry rejects the list before
  // any of its files is fetched.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Writable()) / "hashtmp"));
  EXPECT_EQ(server_->CountRequests("GET", "/Android/b.zpk"), 0u);
  ExpectOldSetInstalled();
}

// The list itself verifies here, so the download begins and then fails on one file. Unlike a
// refused list, this ends in the game.
TEST_F(GameStartControllerTest, AFailedUpdateEntersTheGameOnTheOldSet) {
  struct Case {
    std::string name;
    std::function<void(TestHttpServer&)> breakServer;
  };
  // The first row delivers bytes whose digest does not match the list, the second no file at all;
  // both must set the same error flag.
  const Case cases[] = {
      {"wrong digest", [](TestHttpServer& s) { s.Serve("/Android/b.zpk", "not the bundle"); }},
      {"missing file", [](TestHttpServer& s) { s.Remove("/Android/b.zpk"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackReleases();
    c.breakServer(*server_);
    Boot();
    ASSERT_TRUE(EntersTheGame());
    EXPECT_EQ(Release(), "old");
    // The update object must exist, which shows that the download was tried and not skipped.
    ASSERT_NE(Controller()->perFileUpdate(), nullptr);
    EXPECT_TRUE(Controller()->perFileUpdate()->updataError());
    ExpectOldSetInstalled();
    Restart();
  }
}

TEST_F(GameStartControllerTest, AServerThatDisappearsMidUpdateLeavesTheOldSet) {
  PackReleases();
  server_->Serve(
      "/Android/b.zpk",
      ServedFile(engine::FileIo::ReadText(Dir().Path() / "new/server/Android/b.zpk").value())
          .WithMode(ServeMode::StallHead));
  Boot();
  // Waits until the request for the bundle is really hanging; stopping the server earlier would
  // test a failure to connect instead.
  ASSERT_TRUE(StepUntil([&] { return server_->Stalls() > 0; }));
  // Destroys the server in the middle of the transfer, so nothing after this line may use server_.
  server_.reset();
  ASSERT_TRUE(EntersTheGame());
  EXPECT_EQ(Release(), "old");
  ExpectOldSetInstalled();
}

TEST_F(GameStartControllerTest, TheSiteDescriptionIsTriedFourTimesThenTheErrorLineShows) {
  struct Case {
    std::string name;
    std::function<std::string()> authUrl;
    std::string status;
  };
  // The port is taken from a server that is destroyed at the end of the block. Nothing listens
  // there afterwards, so connections are refused.
  int closedPort = 0;
  {
    TestHttpServer gone;
    closedPort = gone.Port();
  }
  // The addresses come from functions, not fixed strings, because each has to break the server
  // after PackReleases has set it up. The ".invalid" domain is reserved and never resolves. A 404
  // appends the server's status line to the text, while 502 has a fixed text.
  const Case cases[] = {
      {"bad gateway",
       [this] {
         server_->Serve("/auth/xml/qov.xml", ServedFile("").WithStatus(502));
         return server_->Url("/auth/");
       },
       std::string(StringTable::STR_10)},
      {"refused", [&] { return "http://127.0.0.1:" + std::to_string(closedPort) + "/auth/"; },
       std::string(StringTable::STR_9)},
      {"no such host", [] { return std::string("http://no-such-host.invalid/auth/"); },
       std::string(StringTable::STR_8)},
      {"not found",
       [this] {
         server_->Remove("/auth/xml/qov.xml");
         return server_->Url("/auth/");
       },
       std::string(StringTable::STR_97) + "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackReleases(DeveloperConfig());
    const std::string auth = c.authUrl();
    // Replaces the packed configuration so that the controller asks the address of this case.
    std::ofstream(App() / "developer_config.properties", std::ios::trunc)
        << "U8_AUTH_URL=" << auth << "\nresid=qov\nplatform=taptap\n";
    const std::string address = auth + "xml/qov.xml";
    Boot();
    EXPECT_EQ(StatusOnce(c.status), c.status);
    auto* controller = Controller();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->_errorCode, vesk::eErrornet);
    EXPECT_EQ(controller->_errorTips, c.status);
    // Attempts 1 to 4 each log one line; the check below for a fifth shows that the retries end
    // there.
    for (int attempt = 1; attempt <= 4; ++attempt) {
      EXPECT_EQ(CountLines("get web site error:" + address +
                           "__web.error try time:" + std::to_string(attempt)),
                1);
    }
    EXPECT_EQ(CountLines("get web site error:" + address + "__web.error try time:5"), 0);
    StepFrames(10);
    EXPECT_FALSE(LuaStarted());
    Restart();
    // The log lines are counted from the start of the capture, so old ones must go before the next
    // case. The site description, which two of the cases replace or remove, is served again as
    // well.
    console_.Clear();
    server_->Serve("/auth/xml/qov.xml", site_);
  }
}

// Adds signing to the same flow: releases are packed with a private key, and the build setting
// holds the public half.
class SignedListTest : public GameStartControllerTest {
 protected:
  void PackSigned() {
    // The key pairs are made once per test and reused, since PackSigned runs again for every row
    // of a loop.
    if (publicKey_.empty()) {
      publicKey_ = vesk::pack::ReleaseSigner::NewKeyPair(Dir().Path() / "keys");
      otherKey_ = vesk::pack::ReleaseSigner::NewKeyPair(Dir().Path() / "other");
    }
    signKey_ = Dir().Path() / "keys" / vesk::pack::ReleaseSigner::kPrivateKeyFile;
    otherSignKey_ = Dir().Path() / "other" / vesk::pack::ReleaseSigner::kPrivateKeyFile;
    PackReleases({}, signKey_);
    // Without this setting the signatures would not be required, and the tests for missing ones
    // could not fail the check.
    engine::BuildSettings::Set("list_signing_key", publicKey_);
  }
  std::string publicKey_, otherKey_;
  std::filesystem::path signKey_, otherSignKey_;
};

TEST_F(SignedListTest, ValidSignaturesLetTheUpdateRun) {
  PackSigned();
  Boot();
  ASSERT_TRUE(EntersTheGame());
  EXPECT_EQ(Release(), "new");
  EXPECT_EQ(WritableText("wwwResource.txt"), serverList_);
}

TEST_F(SignedListTest, AMissingOrForeignSignatureStopsTheCheck) {
  struct Case {
    std::string name;
    std::string signaturePath;
    bool missing;
  };
  // The site description and the list are signed separately, so each signature is taken away in
  // turn. The third row leaves a well-formed signature made with the wrong key.
  const Case cases[] = {
      {"site, missing", "/auth/xml/qov.xml.sig", true},
      {"list, missing", "/Android/wwwResource.txt.sig", true},
      {"list, foreign", "/Android/wwwResource.txt.sig", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackSigned();
    if (c.missing) {
      server_->Remove(c.signaturePath);
    } else {
      // The same list signed by a key the build does not trust.
      auto foreign = Options(WriteRelease("new"), "foreign", kNewVersion);
      foreign.signKey = otherSignKey_;
      vesk::pack::ContentPacker::Pack(foreign);
      // Just the signature file is taken from the second pack; the list on the server remains the
      // one from PackSigned.
      server_->Serve(
          c.signaturePath,
          engine::FileIo::ReadText(Dir().Path() / "foreign/server/Android/wwwResource.txt.sig")
              .value());
    }
    Boot();
    EXPECT_EQ(StatusOnce(std::string(StringTable::STR_82)), StringTable::STR_82);
    StepFrames(10);
    EXPECT_FALSE(LuaStarted());
    // The bundle must not even be requested, as nothing in an unverified list may be acted on.
    EXPECT_EQ(server_->CountRequests("GET", "/Android/b.zpk"), 0u);
    ExpectOldSetInstalled();
    Restart();
  }
}

}  // namespace
}  // namespace vesktest

/*
 * Carries out the pack command: it turns arguments into PackOptions, lets ContentPacker do the
 * work and reports on the two streams. Run first branches off help and key creation, which it
 * recognises only as the first argument, then parses, packs and times the work. It returns 0 for
 * success, 2 for a wrong command line and 1 when packing or key creation fails. Parse checks only
 * the arguments and touches no files, so a bad path shows up during packing.
 */
#include "cli/PackCommand.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "cli/ProgressBar.h"
#include "cli/pack/ContentPacker.h"
#include "cli/pack/PackError.h"
#include "cli/pack/ReleaseSigner.h"
#include "engine/core/Clock.h"
#include "engine/core/Formatter.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"

namespace vesk::cli {
namespace {

using Setter = std::function<void(pack::PackOptions&, const std::string&)>;

// Maps each option that takes a value to the setter storing it, so Parse needs one branch for them
// all. A new option of this kind needs an entry here and a line in PrintHelp. The map is built on
// first use and shared by later calls; the setters take the text as given and check no format.
const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--out", [](auto& o, const auto& v) { o.output = v; }},
      {"--asset-version", [](auto& o, const auto& v) { o.assetVersion = v; }},
      {"--apk-version", [](auto& o, const auto& v) { o.apkVersion = v; }},
      {"--asset-root", [](auto& o, const auto& v) { o.assetRoot = v; }},
      {"--min-server-id", [](auto& o, const auto& v) { o.minServerId = v; }},
      {"--max-server-id", [](auto& o, const auto& v) { o.maxServerId = v; }},
      {"--sign-key", [](auto& o, const auto& v) { o.signKey = v; }},
  };
  return options;
}

}  // namespace

pack::PackOptions PackCommand::Parse(const std::vector<std::string>& args) {
  pack::PackOptions options;
  bool versionGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto valued = ValueOptions().find(arg);
    if (valued != ValueOptions().end()) {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      // The increment steps over the value: in "--out build", "build" is stored here and the loop
      // goes on behind it.
      valued->second(options, args[++i]);
      // Remembered separately because the version has a default, so its text alone cannot tell
      // whether the user gave one. Once true it stays true through later options.
      versionGiven = versionGiven || arg == "--asset-version";
    } else if (arg == "--bump-version") {
      options.bumpVersion = true;
    } else if (arg == "--apk") {
      options.applicationPackage = true;
    } else if (arg == "--startup-archives") {
      // Must stay ahead of the next branch, which refuses everything else that begins with two
      // dashes.
      options.startupArchives = true;
    } else if (arg.starts_with("--") || !options.content.empty()) {
      // Also refuses a second content folder: in "a b --out d", b arrives when content already
      // holds a.
      throw std::invalid_argument("unexpected argument '" + arg + "'");
    } else {
      options.content = arg;
    }
  }
  if (options.content.empty()) throw std::invalid_argument("no content folder given");
  if (options.output.empty()) throw std::invalid_argument("no output folder given (--out DIR)");
  // Checked after the loop, so the two options clash in whichever order they are given.
  if (versionGiven && options.bumpVersion) {
    throw std::invalid_argument("give --asset-version or --bump-version, not both");
  }
  return options;
}

int PackCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     bool progressBar) {
  // Anywhere but first, "--help" reaches Parse and is refused as an unexpected argument.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    PrintHelp(out);
    return 0;
  }
  // Has to come before Parse, which would insist on a content folder and --out, and this form has
  // neither.
  if (!args.empty() && args[0] == kNewSigningKey) return NewSigningKey(args, out, err);
  pack::PackOptions options;
  try {
    options = Parse(args);
  } catch (const std::invalid_argument& e) {
    err << "vesk pack: " << e.what() << "\nusage: vesk pack CONTENT --out DIR [options] "
        << "(see vesk pack --help)\n";
    return 2;
  }
  // Made even when no bar is wanted: it prints nothing until Show is called, so the Finish calls
  // below then have no effect.
  ProgressBar bar(err);
  if (progressBar) {
    // The callback refers to the local bar, so it must not be called after Run has returned.
    options.progress = [&bar](std::size_t done, std::size_t total) { bar.Show(done, total); };
  }
  const double start = engine::Clock::Current().RealtimeSinceStartup();
  try {
    const pack::PackSummary summary = pack::ContentPacker::Pack(options);
    // Ends the bar's line first, so the summary starts on a line of its own when both streams go
    // to one terminal.
    bar.Finish();
    out << engine::Formatter::Format(
        "packed {0} bundles ({1} assets), {2} scripts and {3} resource files into {4} in "
        "{5:F2} s\n",
        {summary.bundles, summary.assets, summary.scripts, summary.resourceFiles,
         summary.output.string(), engine::Clock::Current().RealtimeSinceStartup() - start});
    return 0;
  } catch (const std::exception& e) {
    // The pack may have failed with the bar half drawn, and the message would otherwise be
    // attached to it.
    bar.Finish();
    err << "vesk pack: " << e.what() << "\n";
    return 1;
  }
}

int PackCommand::NewSigningKey(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err) {
  // The arguments still include the switch itself, so a correct call has exactly two: the switch
  // and the folder.
  if (args.size() != 2) {
    err << "vesk pack: usage: vesk pack " << kNewSigningKey << " DIR\n";
    return 2;
  }
  try {
    // The keys are made before anything is printed, so a failure yields only the error line. For
    // the private key only the file's path is shown, while the public key is printed as a complete
    // setting line to copy.
    const std::string publicKey = pack::ReleaseSigner::NewKeyPair(args[1]);
    out << "wrote "
        << (std::filesystem::path(args[1]) / pack::ReleaseSigner::kPrivateKeyFile).string()
        << " (keep it secret, out of the repository) and "
        << (std::filesystem::path(args[1]) / pack::ReleaseSigner::kPublicKeyFile).string()
        << "\nbuild setting for the client (build_settings.properties):\n"
        << vesk::ListSignatureVerifier::kPublicKeySetting << "=" << publicKey << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "vesk pack: " << e.what() << "\n";
    return 1;
  }
}

// The defaults quoted here are plain text, not taken from PackOptions, so a changed default has to
// be changed here too. Run prints this on the normal output because it was asked for; a wrong
// command line gets only a short usage line on the error stream.
void PackCommand::PrintHelp(std::ostream& out) {
  out << "usage: vesk pack CONTENT --out DIR [options]\n"
         "\n"
         "Builds every file the client reads from the content folder CONTENT\n"
         "(app/, bundles/ or languages/, lua/, resources/; see docs/CONTENT.md):\n"
         "  DIR/app      the application folder (vesk run DIR/app)\n"
         "  DIR/server   the resource server folder (vesk serve DIR/server)\n"
         "DIR is replaced only when the pack succeeds, and only if vesk pack wrote it.\n"
         "\n"
         "options:\n"
         "  --out DIR              where to write (required)\n"
         "  --apk                  also DIR/app.apk, the application folder as a package\n"
         "  --startup-archives     also the enciphered start-up archives KEY.zip and\n"
         "                         KEYres.zip in DIR/app (KEY: asset_bundle_key of\n"
         "                         app/build_settings.properties)\n"
         "  --asset-version V      content version of newVersion.txt (default 1.0.0.0)\n"
         "  --apk-version V        program version of newVersion.txt (default the client's)\n"
         "  --asset-root URL       resource server address in the site description\n"
         "                         (default http://127.0.0.1:8000)\n"
         "  --min-server-id N, --max-server-id N\n"
         "                         game-server range in the site description (default 0)\n"
         "  --bump-version         content version = the previous pack's in DIR with its\n"
         "                         last part one higher (instead of --asset-version)\n"
         "  --sign-key FILE        sign DIR/server's site description and resource list\n"
         "                         with this Ed25519 private key (PEM): NAME.sig beside each\n"
         "  --help                 show this help\n"
         "\n"
         "vesk pack --new-signing-key DIR\n"
         "  writes a new key pair into DIR (list-signing-key.pem, list-signing-key.pub.pem)\n"
         "  and prints the client's build setting list_signing_key (see docs/RELEASES.md)\n";
}

}  // namespace vesk::cli

// Level sets through a server, from the player's side: published to a real server on loopback
// and fetched back; a hostile server's archives refused with nothing left behind.
#include "online/set_sharing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>

#include "online/set_archive.h"
#include "online/support/canned_responder.h"
#include "replay/recorder.h"
#include "server/support/local_server.h"
#include "server/support/tar_maker.h"
#include "support/temp_dir.h"

namespace korvalin::online {
namespace {

namespace fs = std::filesystem;
using testing::CannedResponder;
using testing::File;
using testing::MakeArchive;
using testing::Symlink;
using testing::TempDir;

const fs::path kContent = KORVALIN_PROGRAM_DIR;
const std::string kKey = "set-sharing-test-key-" + std::string(24, 'k');
// One brick on a black ground, in silence: a level the game plays.
const std::string kLevel = "0\n\n100\n40\n1\n";
// A background neither the set nor the game has: the checker's fault.
const std::string kRefusedLevel = "absente.bmp\n\n100\n40\n1\n";

// Every file below `folder`, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  // The map keeps paths sorted, so two folders compare equal whatever order the iterator visits
  // them in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), folder).string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
  return files;
}

// Lists one level only, hidden names included. Errors go to ec rather than being thrown, so a
// folder that does not exist gives an empty list.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Follows one set through its whole life: published, installed, installed again, installed beside
// a different set of the same name, and finally listed. The steps share one server and one sets
// folder, so each depends on the state the previous one left.
TEST(SetSharing, PublishedThenFetchedTheSameFilesComeBack) {
  testing::LocalServer server;
  ASSERT_TRUE(server.Running());
  TempDir source;
  const fs::path set = source.path() / "Grottes";
  source.Write("Grottes/niveaux/niv00001.bri", kLevel);
  source.Write("Grottes/niveaux/niv00002.bri", "0\n\n200\n80\n3\n");
  source.Write("Grottes/niveaux/mes00001.niv", "110\n50\nA\n");

  ShareError error;
  const auto published = PublishSet(set, "Grottes", server.Url(), kKey, kContent, error);
  // The checker's first finding is added to the message when there is one, since a refused set
  // explains itself there rather than in detail.
  ASSERT_TRUE(published) << error.detail << (error.findings.empty() ? "" : error.findings[0]);
  EXPECT_EQ(published->set.levels, 2);
  EXPECT_EQ(published->page, server.Url() + "/sets/" + published->set.id);
  // This server has just started, so the set cannot have been there before.
  EXPECT_FALSE(published->known);

  TempDir player;
  const fs::path sets = player.path() / "sets";
  // What a fetch killed an hour ago left is swept; one of a fetch still at work is not.
  player.Write("sets/.korvalin-set-killed/niveaux/niv00001.bri", kLevel);
  player.Write("sets/.korvalin-set-working/niveaux/niv00001.bri", kLevel);
  // Must come after the files are written, because creating niveaux inside the folder would renew
  // its time. Two hours back makes it old enough to be swept, while the working folder keeps its
  // fresh time and stays.
  fs::last_write_time(sets / ".korvalin-set-killed",
                      fs::file_time_type::clock::now() - std::chrono::hours(2));
  const auto installed = InstallRemoteSet(server.Url(), published->set.id, sets, kContent, error);
  ASSERT_TRUE(installed) << error.detail;
  EXPECT_EQ(installed->folder, sets / "Grottes");
  EXPECT_EQ(FilesIn(installed->folder), FilesIn(set))
      << "byte for byte, laid out as the game reads";
  EXPECT_EQ(NamesIn(sets), (std::vector<std::string>{".korvalin-set-working", "Grottes"}))
      << "nothing else left there";
  // Cleared away so that the later listings of sets show only what the installs put there.
  fs::remove_all(sets / ".korvalin-set-working");

  // Same id, and the folder still holds the same levels: the install succeeds by pointing at it
  // and adds no second copy.
  const auto again = InstallRemoteSet(server.Url(), published->set.id, sets, kContent, error);
  ASSERT_TRUE(again) << error.detail;
  EXPECT_TRUE(again->alreadyThere);
  EXPECT_EQ(NamesIn(sets), std::vector<std::string>{"Grottes"});

  // Another set of the player's already has the name: kept as it is, the new one beside it.
  fs::remove_all(sets / "Grottes");
  // Same folder name but another level inside, so this is not the published set and must not be
  // taken for it or overwritten.
  player.Write("sets/Grottes/niveaux/niv00001.bri", "0\n\n300\n40\n2\n");
  const auto beside = InstallRemoteSet(server.Url(), published->set.id, sets, kContent, error);
  ASSERT_TRUE(beside) << error.detail;
  // The name is taken, so the new folder gets a number, and the player's own level is checked to
  // be unchanged just below.
  EXPECT_EQ(beside->folderName, "Grottes (2)");
  EXPECT_EQ(FilesIn(sets / "Grottes").at("niveaux/niv00001.bri"), "0\n\n300\n40\n2\n");
  EXPECT_EQ(FilesIn(beside->folder), FilesIn(set));

  const auto listed = ListRemoteSets(server.Url(), error);
  ASSERT_TRUE(listed) << error.detail;
  // The repeated installs only read from the server, so it still has the single published set.
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].name, "Grottes");
  EXPECT_EQ((*listed)[0].levels, 2);
}

TEST(SetSharing, TheCheckersFaultsStopAPublishBeforeAnythingIsSent) {
  testing::LocalServer server;
  TempDir source;
  source.Write("Bancal/niveaux/niv00001.bri", kLevel);
  source.Write("Bancal/niveaux/niv00002.bri", kRefusedLevel);
  ShareError error;
  EXPECT_FALSE(PublishSet(source.path() / "Bancal", "Bancal", server.Url(), kKey, kContent, error));
  EXPECT_EQ(error.kind, ShareFailure::Faults);
  // Level 1 is good, so the only finding is the missing background on the first line of level 2.
  ASSERT_EQ(error.findings.size(), 1u);
  EXPECT_NE(error.findings[0].find("niv00002.bri:1:"), std::string::npos) << error.findings[0];
  EXPECT_NE(error.findings[0].find("absente.bmp"), std::string::npos) << error.findings[0];
  // An empty listing on the server shows that the refused set never reached it.
  EXPECT_TRUE(ListRemoteSets(server.Url(), error)->empty());

  source.Write("Bancal/niveaux/notes.txt", "à faire");
  EXPECT_FALSE(PublishSet(source.path() / "Bancal", "Bancal", server.Url(), kKey, kContent, error));
  // The bad level is still in the folder, yet the kind is BadSet and not Faults: a file that does
  // not belong in a set is reported ahead of the checker's findings.
  EXPECT_EQ(error.kind, ShareFailure::BadSet) << "a file the server would refuse";
  EXPECT_NE(error.detail.find("notes.txt"), std::string::npos) << error.detail;
}

TEST(SetSharing, WhichServerAndWhenThereIsNone) {
  TempDir dir;
  const fs::path settings = dir.path() / "settings";
  ShareError error;
  // Neither a server given by the caller nor a settings file exists yet. The message must name
  // both ways out, the --server option and the path of the settings file.
  EXPECT_FALSE(ChooseServer("", settings, error));
  EXPECT_EQ(error.kind, ShareFailure::NoServer);
  EXPECT_NE(error.detail.find("--server"), std::string::npos) << error.detail;
  EXPECT_NE(error.detail.find(settings.string()), std::string::npos) << error.detail;

  dir.Write("settings", "server=off\n");
  EXPECT_FALSE(ChooseServer("", settings, error)) << "online play turned off";
  EXPECT_EQ(error.kind, ShareFailure::NoServer);
  dir.Write("settings", "server=https://korvalin.example/\n");
  // The final slash is dropped, so a path beginning with a slash can be appended without doubling
  // it.
  EXPECT_EQ(ChooseServer("", settings, error), "https://korvalin.example");
  EXPECT_EQ(ChooseServer("http://127.0.0.1:9/", settings, error), "http://127.0.0.1:9")
      << "--server before the settings";
  EXPECT_FALSE(ChooseServer("korvalin.example", settings, error));
  EXPECT_EQ(error.kind, ShareFailure::BadServer);

  // Nobody listens there: one line, no hang.
  EXPECT_FALSE(InstallRemoteSet("http://127.0.0.1:9", "0123456789abcdef", dir.path() / "sets",
                                kContent, error));
  EXPECT_EQ(error.kind, ShareFailure::Unreachable);
  EXPECT_FALSE(fs::exists(dir.path() / "sets" / "0123456789abcdef"));
}

TEST(SetSharing, AHostileServersArchiveIsRefusedAndLeavesNothing) {
  const std::string id = "0123456789abcdef";
  const std::string info = R"({"id":")" + id + R"(","name":"Piège","levels":1})";
  // A level the checker accepts, but not the one the id stands for. It shows that a sound archive
  // is still refused when its levels do not match the id asked for.
  const std::string goodLevels = MakeArchive({File("niv00001.bri", kLevel)});
  struct Case {
    const char* what;
    std::string archive;
    ShareFailure kind;
    const char* reason;
  } cases[] = {
      {"climbs out", MakeArchive({File("niv00001.bri", kLevel), File("../x.bmp", "x")}),
       ShareFailure::BadSet, "../x.bmp"},
      {"absolute", MakeArchive({File("niv00001.bri", kLevel), File("/tmp/x.bmp", "x")}),
       ShareFailure::BadSet, "/tmp/x.bmp"},
      {"symlink", MakeArchive({File("niv00001.bri", kLevel), Symlink("x.bmp", "/etc/passwd")}),
       ShareFailure::BadSet, "a link"},
      {"gzip bomb", testing::ZeroFilesBomb(400, 4u << 20), ShareFailure::BadSet, "more than"},
      {"refused level", MakeArchive({File("niv00001.bri", kRefusedLevel)}), ShareFailure::Faults,
       "refuse"},
      {"other levels than its id", goodLevels, ShareFailure::BadSet, "other levels"},
      {"not an archive", "<html>maintenance</html>", ShareFailure::BadSet, "not a gzip"},
  };
  for (const Case& c : cases) {
    // Answers the two requests an install makes, first the set's description and then its archive.
    // The description is valid in every case, so the refusal can only come from the archive.
    CannedResponder responder({{"/api/sets/" + id, {200, info}},
                               {"/api/sets/" + id + "/archive", {200, c.archive, "x"}}});
    TempDir player;
    const fs::path sets = player.path() / "sets";
    ShareError error;
    EXPECT_FALSE(InstallRemoteSet(responder.Url(), id, sets, kContent, error)) << c.what;
    // The kind separates an archive that breaks the rules, BadSet, from one that unpacks but holds
    // a level the game would refuse, Faults.
    EXPECT_EQ(error.kind, c.kind) << c.what << ": " << error.detail;
    EXPECT_NE(error.detail.find(c.reason), std::string::npos) << c.what << ": " << error.detail;
    EXPECT_EQ(error.detail.find('\n'), std::string::npos) << c.what;
    EXPECT_TRUE(NamesIn(sets).empty()) << c.what << ": left " << NamesIn(sets).size();
    // The sets folder itself may remain, but nothing may be written beside it.
    EXPECT_EQ(NamesIn(player.path()), std::vector<std::string>{"sets"}) << c.what;
  }
  // The listing and the set's own answer are read as warily.
  CannedResponder liar({{"/api/sets",
                         {200, R"({"sets":[{"id":"../..","name":"x"},7,)"
                               R"({"id":")" +
                                   id + R"(","name":"Bon","levels":3}]})"}},
                        {"/api/sets/" + id, {200, "not json"}}});
  ShareError error;
  const auto listed = ListRemoteSets(liar.Url(), error);
  ASSERT_TRUE(listed) << error.detail;
  // Of three entries, one has an id that is a path and one is a bare number, so only Bon is left.
  ASSERT_EQ(listed->size(), 1u) << "entries that are not sets are passed over";
  EXPECT_EQ((*listed)[0].name, "Bon");
  TempDir player;
  EXPECT_FALSE(InstallRemoteSet(liar.Url(), id, player.path() / "sets", kContent, error));
  // The set's description is not JSON, so the install stops there and asks for no archive.
  EXPECT_EQ(error.kind, ShareFailure::BadAnswer);
  EXPECT_FALSE(InstallRemoteSet(liar.Url(), "../../etc", player.path() / "sets", kContent, error));
  EXPECT_EQ(error.kind, ShareFailure::Refused) << "an id is checked before any request";
}

TEST(SetSharing, APublishedNameBecomesASafeFolderName) {
  // Separators and control characters become underscores, and leading dots go. So ../../etc turns
  // into .._.._etc and then _.._etc. A name with nothing left, such as dots between spaces, falls
  // back to ensemble.
  const struct {
    const char* published;
    const char* folder;
  } cases[] = {
      {"Grottes", "Grottes"}, {"../../etc", "_.._etc"}, {"a/b\\c", "a_b_c"},
      {".cachée", "cachée"},  {"  ..  ", "ensemble"},   {"x\ny", "x_y"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeSetFolderName(c.published), c.folder) << c.published;
  // The last letter takes two bytes in UTF-8, the 64th and 65th. Cutting after 64 bytes would keep
  // half of it, so the whole letter is dropped and 63 bytes remain.
  const std::string longName = std::string(63, 'a') + "é";
  EXPECT_EQ(SafeSetFolderName(longName), std::string(63, 'a')) << "cut between characters";
}

}  // namespace
}  // namespace korvalin::online

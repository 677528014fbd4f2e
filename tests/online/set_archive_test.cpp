/*
 * Checks the unpacking of a set's archive into a folder, from archives that must be refused to a
 * full round trip through PackSet. Archives are built in memory and mostly go through Server,
 * whose temporary root shows files left outside the set's folder. Two kinds of trouble are kept
 * apart: a bad archive gives no set, one line of error and an untouched disk, while a fault inside
 * a level still gives the set, with the fault among its findings. The game's own folder serves as
 * the content a set may lean on.
 */
#include "online/set_archive.h"

#include <gtest/gtest.h>

#include <archive_entry.h>

#include <filesystem>
#include <string>
#include <vector>

#include "replay/recorder.h"
#include "server/support/tar_maker.h"
#include "support/english.h"
#include "support/temp_dir.h"

namespace korvalin::online {
namespace {

namespace fs = std::filesystem;
using testing::File;
using testing::HardLink;
using testing::MakeArchive;
using testing::OfKind;
using testing::Symlink;
using testing::TarEntry;
using testing::TempDir;
using testing::Wrapping;

// A picture a level names may come from here instead of the set; these levels and pictures also
// make the source set further down.
const fs::path kContent = KORVALIN_PROGRAM_DIR;
// One brick on a black ground, in silence: a level the game plays.
const std::string kLevel = "0\n\n100\n40\n1\n";

TarEntry Level(int n, const std::string& text = kLevel) {
  char name[32];
  std::snprintf(name, sizeof name, "niv%05d.bri", n);
  return File(name, text);
}

// Where sets are unpacked: `sets/` inside a folder of its own, so anything written beside or
// above the set's folder shows.
struct Server {
  // Declared first because sets and folder are built from its path, and members are initialised in
  // the order of their declaration.
  TempDir root;
  fs::path sets = root.path() / "sets";
  // Only a path: the constructor makes sets but not this folder, since UnpackSet refuses a folder
  // that exists.
  fs::path folder = sets / "s";
  Server() { fs::create_directory(sets); }
  std::optional<UnpackedSet> Unpack(const std::string& archive, std::string& error,
                                    const ArchiveLimits& limits = {}) {
    return UnpackSet(archive, folder, kContent, limits, error);
  }
  // Both looks are needed. Names() shows what was written beside sets but stays {"sets"} even when
  // the set's folder exists; is_empty() shows what was left inside, a half-made set included.
  bool Untouched() const {
    return root.Names() == std::vector<std::string>{"sets"} && fs::is_empty(sets);
  }
};

TEST(UnpackSet, RefusesHostileArchivesWithTheirReasonAndLeavesNothing) {
  std::vector<TarEntry> tooMany = {Level(1)};
  // With the level that makes 401 files, one over the default limit of 400. Each name differs, so
  // the rule against a second file of the same name stays out of it.
  for (int i = 1; i <= 400; ++i) tooMany.push_back(File("p" + std::to_string(i) + ".bmp", "BM"));
  struct Case {
    const char* what;
    std::string archive;
    const char* reason;
  };
  // Level(1) stands beside a bad entry so that the refusal cannot come from a missing
  // niv00001.bri. The size row holds 5 × 1048576 = 5242880 bytes against a limit of 4194304.
  // NIV00001.BRI clashes with niv00001.bri because names are compared without regard to case.
  const Case cases[] = {
      {"climbs out", MakeArchive({Level(1), File("../x.bmp", "x")}),
       "../x.bmp: a name with a folder"},
      {"absolute", MakeArchive({Level(1), File("/etc/x.bmp", "x")}), "a name with a folder part"},
      {"in a folder", MakeArchive({Level(1), File("a/niv00002.bri", kLevel)}),
       "a name with a folder"},
      {"backslash", MakeArchive({Level(1), File("a\\x.bmp", "x")}), "a name with a folder part"},
      {"hidden", MakeArchive({Level(1), File(".x.bmp", "x")}), "beginning with a dot"},
      {"symlink", MakeArchive({Level(1), Symlink("x.bmp", "/etc/passwd")}), "a link"},
      {"hard link", MakeArchive({Level(1), HardLink("x.bmp", "niv00001.bri")}), "x.bmp: a link"},
      {"folder", MakeArchive({OfKind("niveaux", AE_IFDIR), Level(1)}),
       "niveaux/: not a plain file"},
      {"device", MakeArchive({Level(1), OfKind("x.bmp", AE_IFCHR)}), "x.bmp: not a plain file"},
      {"fifo", MakeArchive({Level(1), OfKind("x.mp3", AE_IFIFO)}), "x.mp3: not a plain file"},
      {"control bytes", MakeArchive({Level(1), File("x\n\x1b.bmp", "x")}), "x??.bmp: a name"},
      {"other kind", MakeArchive({Level(1), File("notes.txt", "hi")}), "notes.txt: not a level"},
      {"401 files", MakeArchive(tooMany), "more than 400 files"},
      {"5 MB file", MakeArchive({Level(1), File("big.bmp", std::string(5u << 20, 'B'))}),
       "big.bmp: more than 4194304 bytes"},
      {"zero bomb", testing::ZeroFilesBomb(400, 4u << 20), "more than 33554432 bytes in all"},
      {"header bomb", testing::PaxHeadersBomb(300), "bytes once unpacked"},
      {"plain tar", MakeArchive({Level(1)}, Wrapping::PlainTar), "not a gzip-compressed tar"},
      {"zip", MakeArchive({Level(1)}, Wrapping::Zip), "not a gzip-compressed tar"},
      {"gzip of no tar", testing::Gzip(std::string(2000, 'x')), "not a gzip-compressed tar"},
      {"nothing", "", "not a gzip-compressed tar"},
      {"cut short", MakeArchive({Level(1), File("x.bmp", std::string(100000, 'x'))}).substr(0, 200),
       ""},
      {"same name twice", MakeArchive({Level(1), File("NIV00001.BRI", kLevel)}),
       "NIV00001.BRI: a second file of that name"},
      {"no level 1", MakeArchive({Level(2)}), "no niv00001.bri"},
      {"a gap", MakeArchive({Level(1), Level(2), Level(4)}), "niv00003.bri is missing"},
      {"badly numbered", MakeArchive({Level(1), File("niv2.bri", kLevel)}),
       "niv2.bri: the game reads"},
      {"level 0", MakeArchive({Level(1), File("niv00000.bri", kLevel)}), "niv00000.bri: the game"},
      {"message alone", MakeArchive({Level(1), File("mes00002.niv", "A\n")}),
       "mes00002.niv: a message file with no level niv00002.bri"},
  };
  for (const Case& c : cases) {
    // A new root for each archive, so that what one leaves behind is not blamed on the next.
    Server server;
    std::string error;
    EXPECT_FALSE(server.Unpack(c.archive, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(error.empty() || error.find('\n') != std::string::npos) << c.what;
    EXPECT_TRUE(server.Untouched()) << c.what;
  }
}

TEST(UnpackSet, NeverReplacesAFolderAlreadyThere) {
  Server server;
  // Even an empty folder is enough for a refusal, and it must still be empty afterwards.
  fs::create_directory(server.folder);
  std::string error;
  EXPECT_FALSE(server.Unpack(MakeArchive({Level(1)}), error));
  EXPECT_NE(error.find("already there"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(server.folder));
  EXPECT_EQ(server.root.Names(), std::vector<std::string>{"sets"});
}

TEST(UnpackSet, ListsTheCheckersFaultsByTheSetsOwnFileNames) {
  Server server;
  std::string error;
  // Level 2 has 1e99 on its fourth line and level 3 names its picture on the first, which gives
  // the :4: and :1: expected below.
  const auto set = server.Unpack(MakeArchive({Level(1), Level(2, "0\n\n100\n1e99\n1\n"),
                                              Level(3, "gone.bmp\n\n100\n40\n1\n")}),
                                 error);
  // Faults in levels do not refuse the set: all three levels are counted and the caller gets the
  // findings to judge.
  ASSERT_TRUE(set) << error;
  EXPECT_EQ(set->levels, 3);
  ASSERT_EQ(set->findings.size(), 2u);
  const std::vector<std::string> lines = FindingLines(set->findings, testing::English());
  // rfind with position 0 can match only at the start, so this tests how the line begins and
  // leaves its ending free.
  EXPECT_EQ(lines[0].rfind("niv00002.bri:4: position out of range", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("niv00003.bri:1: background picture fonds/gone.bmp "
                           "not found in the set or the game",
                           0),
            0u)
      << lines[1];
  // The set and the game in French too, named so in the words around them.
  EXPECT_EQ(FindingLines(set->findings, nullptr)[1],
            "niv00003.bri:1: image de fond fonds/gone.bmp introuvable dans l'ensemble ou le jeu "
            ": le jeu s'arrêterait ici");
  // Warnings (the silent music) are not faults; no staging folder shows anywhere.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("unpacking"), std::string::npos) << line;
    EXPECT_EQ(line.find(server.root.path().string()), std::string::npos) << line;
  }
  EXPECT_EQ(server.root.Names(), std::vector<std::string>{"sets"});
}

// The game's own levels with a picture and a piece of music of the set's own, in mixed case.
fs::path MakeSourceSet(const TempDir& dir) {
  // The source lies beside sets in the same root, so a test using it expects both names there and
  // cannot call Untouched().
  const fs::path source = dir.path() / "source";
  fs::create_directories(source / "niveaux");
  for (const auto& e : fs::directory_iterator(kContent / "niveaux"))
    fs::copy_file(e.path(), source / "niveaux" / e.path().filename());
  fs::create_directories(source / "fonds");
  // Whichever picture the directory gives first will do, as that order is unspecified; the copy
  // gets a fixed name.
  fs::copy_file(kContent / "fonds" / fs::directory_iterator(kContent / "fonds")->path().filename(),
                source / "fonds" / "Ciel.BMP");
  fs::create_directories(source / "musiques");
  fs::copy_file(fs::path(KORVALIN_FIXTURES) / "audio" / "tune.ogg",
                source / "musiques" / "tune.ogg");
  return source;
}

// Pairs each file's path, relative to the folder, with its bytes, so two trees in different places
// compare equal when their files do. Empty folders do not show.
std::vector<std::pair<std::string, std::string>> FilesBelow(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files.emplace_back(fs::relative(e.path(), folder).string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
    }
  // Directories are walked in no fixed order; without sorting, equal trees could compare as
  // different.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(UnpackSet, AGoodSetComesBackLaidOutAsTheGameReadsIt) {
  Server server;
  const fs::path source = MakeSourceSet(server.root);
  std::string error;
  const auto set = server.Unpack(PackSet(source), error);
  ASSERT_TRUE(set) << error;
  // The message is built only when the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(set->findings.empty()) << FormatFinding(set->findings.front());
  EXPECT_EQ(set->levels, 27);
  EXPECT_EQ(set->digest, replay::LevelsDigest(source / "niveaux"));
  // The game's folder has neither Ciel.BMP nor tune.ogg at this set's places, yet the digest is
  // the same: it depends on the levels alone.
  EXPECT_EQ(set->digest, replay::LevelsDigest(kContent / "niveaux"));
  EXPECT_TRUE(fs::is_regular_file(server.folder / "niveaux" / "niv00027.bri"));
  EXPECT_TRUE(fs::is_regular_file(server.folder / "fonds" / "Ciel.BMP"));
  EXPECT_TRUE(fs::is_regular_file(server.folder / "musiques" / "tune.ogg"));
  EXPECT_EQ(FilesBelow(server.folder), FilesBelow(source));
  EXPECT_EQ(server.root.Names(), (std::vector<std::string>{"sets", "source"}));
  // Names() does not look inside sets, so this does; it has to come before the second set is
  // unpacked there.
  EXPECT_EQ(fs::directory_iterator(server.sets)->path(), server.folder);

  // Packed again from where it landed, it unpacks to the same files.
  const fs::path again = server.sets / "again";
  // Called directly because Server::Unpack has one fixed target, which is taken by now.
  const auto second = UnpackSet(PackSet(server.folder), again, kContent, {}, error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(second->digest, set->digest);
  EXPECT_EQ(FilesBelow(again), FilesBelow(source));
}

TEST(UnpackSet, HoldsToTheLimitsItIsGiven) {
  Server server;
  const std::string archive =
      MakeArchive({Level(1), Level(2), File("a.bmp", std::string(600, 'a'))});
  std::string error;
  // The limits are the number of files, the bytes of one file and the bytes in all. The archive
  // has 3 files, the largest of 600 bytes, and 600 + 2 × 12 = 624 in all, so each call breaks just
  // one of them.
  EXPECT_FALSE(server.Unpack(archive, error, {2, 1000, 10000}));
  EXPECT_NE(error.find("more than 2 files"), std::string::npos) << error;
  EXPECT_FALSE(server.Unpack(archive, error, {3, 500, 10000}));
  EXPECT_NE(error.find("a.bmp: more than 500 bytes"), std::string::npos) << error;
  EXPECT_FALSE(server.Unpack(archive, error, {3, 1000, 600}));
  EXPECT_NE(error.find("more than 600 bytes in all"), std::string::npos) << error;
  EXPECT_TRUE(server.Untouched());
  // Each limit is met exactly, 3 files, 600 bytes and 624 in all, and that is accepted. It also
  // needs the refusals above to have left no folder behind.
  EXPECT_TRUE(server.Unpack(archive, error, {3, 600, 600 + 2 * kLevel.size()})) << error;
}

}  // namespace
}  // namespace korvalin::online

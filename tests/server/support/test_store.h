// An empty store for one test, on each database the server runs on. Parameterise a test over
// TestBackends() and name the cases with BackendName, so that --gtest_filter=*Postgres* picks
// the PostgreSQL cases (TempDir is in support/temp_dir.h):
//
//   class MyTest : public ::testing::TestWithParam<std::string> {
//     void SetUp() override {
//       store_ = korvalin::testing::OpenTestStore(GetParam(), dir_.path());
//       if (!store_) GTEST_SKIP() << korvalin::testing::kNoTestPostgres;
//     }
//     korvalin::testing::TempDir dir_;
//     std::unique_ptr<korvalin::server::Store> store_;
//   };
//   INSTANTIATE_TEST_SUITE_P(Stores, MyTest,
//                            ::testing::ValuesIn(korvalin::testing::TestBackends()),
//                            korvalin::testing::BackendName);
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/store.h"

namespace korvalin::testing {

inline constexpr const char* kNoTestPostgres =
    "KORVALIN_TEST_POSTGRES is not set (tests/server/with-postgres.sh starts a server)";

// "Sqlite" and "Postgres".
std::vector<std::string> TestBackends();
std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

// "Sqlite": a new database in `tempDir` (which must be the test's own). "Postgres": a schema of
// its own, dropped with the store, on the server KORVALIN_TEST_POSTGRES names; nullptr when
// that is not set (skip the test). Throws when the database cannot be opened.
std::unique_ptr<server::Store> OpenTestStore(const std::string& backend,
                                             const std::filesystem::path& tempDir);

}  // namespace korvalin::testing

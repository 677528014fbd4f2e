#pragma once
// The build's English catalogue, for tests that read what a program writes in English.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/language.h"

namespace korvalin::testing {

inline const Translations* English() {
  static const std::optional<Translations> english = [] {
    std::string warning;
    auto t = LoadLanguage({"en"}, {KORVALIN_PROGRAM_DIR "/locale"}, warning);
    EXPECT_TRUE(t) << "no English catalogue in " KORVALIN_PROGRAM_DIR "/locale " << warning;
    return t;
  }();
  return english ? &*english : nullptr;
}

}  // namespace korvalin::testing

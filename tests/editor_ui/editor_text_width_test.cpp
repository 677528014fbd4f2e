// The editor's English texts fit where the French ones stand: the boxes of fixed width (the
// strip's buttons, the selection's, the palette's rows, the online sets' columns) are measured
// with the editor's own font, DejaVu Sans at 15 pixels, against the built English catalogue.
#include <imgui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/brick_kinds.h"
#include "core/tr.h"
#include "data/language.h"
#include "display/font_files.h"
#include "editor/brick_kinds.h"

namespace korvalin {
namespace {

// The editor's layout (ui_window.cpp's style, editor_app.cpp's panels) in a 1280-pixel window:
// the side panels are 226 wide with 8 of padding each side and 6 between items; a button
// leaves 6 of frame padding each side of its text.
constexpr float kPanel = 226 - 2 * 8;                  // a side panel's content
constexpr float kHalf = (kPanel - 6) / 2 - 12;         // a strip button's text room
constexpr float kThird = (kPanel - 14 - 12) / 3 - 12;  // a selection button's, a scrollbar beside
constexpr float kWhole = kPanel - 14 - 12;             // a full-width button's

class EditorTextWidth : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string warning;
    english_ = LoadLanguage({"en"}, {KORVALIN_PROGRAM_DIR "/locale"}, warning);
    ASSERT_TRUE(english_) << "no English catalogue in " KORVALIN_PROGRAM_DIR "/locale " << warning;
    ImGui::CreateContext();
    const std::string file = FindFontFile(nullptr, "DejaVu Sans", false);
    ASSERT_FALSE(file.empty()) << "DejaVu Sans is not installed";
    static const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x0152, 0x0153, 0x2013, 0x2014,
                                      0x2019, 0x2019, 0x2026, 0x2026, 0};
    font_ = ImGui::GetIO().Fonts->AddFontFromFileTTF(file.c_str(), 15.0f, nullptr, kGlyphs);
    ASSERT_NE(font_, nullptr);
    ImGui::GetIO().Fonts->Build();
  }
  void TearDown() override {
    SetLanguage(nullptr);
    ImGui::DestroyContext();
  }

  // The width of a text as ImGui draws it (nothing after "###").
  float Width(const std::string& text) const {
    const std::string shown = text.substr(0, text.find("###"));
    return font_->CalcTextSizeA(15.0f, 1e6f, 0, shown.c_str()).x;
  }
  std::string English(const char* french) const { return english_->Find(std::string(french)); }

  // Every text of `frenchTexts` is translated and, in English, no wider than `room`.
  void ExpectFit(std::initializer_list<const char*> frenchTexts, float room) const {
    for (const char* french : frenchTexts) {
      const std::string english = English(french);
      EXPECT_NE(english, french) << "no English for \"" << french << "\"";
      EXPECT_LE(Width(english), room) << "\"" << english << "\" for \"" << french << "\"";
    }
  }

  std::optional<Translations> english_;
  ImFont* font_ = nullptr;
};

TEST_F(EditorTextWidth, FixedButtonsHoldTheirEnglish) {
  ExpectFit({"+ Nouveau", "Dupliquer", "Supprimer", "Annuler", "Rétablir"}, kHalf);
  ExpectFit({"Miroir", "Devant", "Derrière"}, kThird);
  ExpectFit({"Tester (F9)", "Arrêter", "Avis de l'ordinateur", "NIVEAU {1} SUR {2}"}, kWhole);
  // The online sets' fixed column (60 wide, a cell's padding each side).
  EXPECT_LE(Width(English("Niveaux")), 60 - 2 * 4);
}

TEST_F(EditorTextWidth, EveryBrickKindFitsItsPaletteRowAndTheChangeButton) {
  // A palette row: the picture's 54 pixels, the name, a space, the points at the right edge.
  for (const PaletteKind& k : PaletteKinds()) {
    const std::string name = English(k.name);
    char points[32];
    std::snprintf(points, sizeof points, "%g", k.points);
    EXPECT_LE(54 + Width(name) + Width(" ") + Width(points), kPanel - 14) << name;
    const std::string change = "Change to " + name;  // the catalogue's "Changer en {1}"
    // What the French leaves over stays the bound where the French itself is wider.
    const float french = Width(std::string("Changer en ") + k.name);
    EXPECT_LE(Width(change), std::max(kWhole, french)) << change;
  }
}

}  // namespace
}  // namespace korvalin

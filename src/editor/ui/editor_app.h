// The editor's window contents: menus, the playfield with its overlays, the palette, the level
// strip, the level's properties, the live checks, test-play and the computer's verdict. The
// view holds no copy of a level: it reads the model every frame and calls its commands.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/level_check.h"
#include "child_game.h"
#include "editor/level_editor.h"
#include "editor/level_set.h"
#include "editor/verdict.h"
#include "editor_commands.h"
#include "editor_prefs.h"
#include "playfield_picture.h"
#include "ui_window.h"

namespace korvalin {

namespace online {
struct RemoteSet;
}
struct EditorOnline;

struct EditorStart {
  std::filesystem::path gameFolder;    // the game's program folder (its content)
  std::filesystem::path editorFolder;  // where the editor runs from: the game binary is there
  std::filesystem::path setFolder;     // the set being edited
  std::string setName;                 // shown in the title
  bool readOnly = false;               // the game's own levels
  bool newSet = false;                 // make the set, empty, first
  int level = 1;
};

class EditorApp {
 public:
  EditorApp(UiWindow& window, EditorStart start);
  ~EditorApp();

  // One frame of the window; false once the editor is to close.
  bool Frame();
  void OnEvent(const SDL_Event& e);
  // True while something moves on its own (the computer's verdict, the strip's picture of
  // the level just changed): the loop then wakes up regularly instead of sleeping.
  bool Busy() const;
  // For measurements: redraw the playfield in the next frame even though nothing changed.
  void ForcePlayfieldRedraw() { picture_->ForceRedraw(); }
  std::uint64_t PlayfieldDraws() const { return picture_->Draws(); }
  // The playfield's top-left corner in the window, as last drawn.
  std::pair<int, int> PlayfieldOrigin() const { return fieldOrigin_; }

 private:
  // One level of the set, as opened in this session: its document with its own history.
  struct Level {
    LevelEditor ed;
    std::vector<ReadFault> readFaults;  // what reading the file found wrong
  };
  Level& Current();
  LevelEditor& Ed();
  Level& Doc(std::uint64_t id);  // the document of a level, read when first asked for
  ContentFolders Folders() const;
  void OpenLevel(std::size_t index);
  void UpdateTitle();
  // Opens a set (made first when `where.newSet`): an error text, "" when it is open.
  std::string OpenSet(const EditorStart& where);
  // Another set; asks first when this one has unsaved changes.
  void SwitchSet(EditorStart where);
  void OpenSetNow(EditorStart where);
  // Makes a new set of the player's and opens it: an error text, "" when it is open.
  std::string CreateSet(const std::string& name, bool fromGame);
  // The set changed its levels: the current level is followed to its new place.
  void AfterSetChange(const std::string& error);
  const LevelReport& Report();

  // The commands of the menu bar and the keyboard (editor_app_commands.cpp)
  std::vector<EditorCommand> BuildCommands();
  void MenuBar();
  void Shortcut(const SDL_KeyboardEvent& key);

  // Panels (editor_panels.cpp, editor_playfield.cpp)
  void PalettePanel();
  void PropertiesPanel();
  void ChecksPanel();
  void LevelStrip();
  void StripButtons();  // new, duplicate, delete, move
  void Playfield();
  void Dialogs();
  void SetDialogs();  // open a set, make a new one
  // Korvalin en ligne (editor_online.cpp): publishing this set, opening a published one.
  void PublishDialog();
  void OnlineSetsDialog();
  void StartPublish();
  void StartListing();
  void InstallChosen(const online::RemoteSet& set);
  void StatusLine();

  // Actions
  // Saves every changed level the game would play and the checker passes; a level with a
  // fault stays unsaved, and the message names it.
  bool SaveAll();
  LevelReport CheckLevelAt(std::size_t index, const LevelDocument& doc) const;
  // A finding as the author reads it: "Niveau 5 : la brique 3 …".
  std::string LevelFault(std::size_t index, const Finding& f) const;
  // The set's name as shown: the game's own set is kept by its French name (in the recent
  // list too) and shown in the player's language; a player's set keeps the name it was given.
  std::string SetNameShown() const;
  void DeleteCurrentLevel();
  // Runs `then` at once, or after a question when something unsaved would be lost;
  // `offerSave` adds "Enregistrer" (save everything first).
  void Confirm(std::string question, std::function<void()> then, bool offerSave);
  // What the last editing command had to say, by the pointer where the author clicked.
  void Tell();
  void NoticeWindow();
  void HelpDialog();
  void AskSaveCopy();
  bool SaveIntoCopy(const std::string& name);
  void StartTestPlay();
  void RequestClose();
  void SetMessage(std::string text, bool error = false);
  void StartVerdict();
  bool AnyModified() const;

  // Textures of the palette and the background chooser
  SDL_Texture* KindPicture(int code);
  SDL_Texture* BackgroundThumb(const std::string& name, const std::filesystem::path& file);
  SDL_Texture* LevelThumb(std::size_t index);
  void ForgetThumb(std::uint64_t id);

  UiWindow& window_;
  EditorStart start_;
  std::unique_ptr<PlayfieldPicture> picture_;
  std::optional<LevelSet> set_;
  std::map<std::uint64_t, std::unique_ptr<Level>> docs_;  // by level identity, those opened
  std::size_t current_ = 0;                               // 0-based level index
  bool scrollStrip_ = true;  // bring the current level into the strip's view
  std::uint64_t currentId_ = 0;

  // Live checking, redone when the document differs from the one checked
  LevelDocument checked_;
  std::uint64_t checkedId_ = 0;
  bool checkValid_ = false;
  LevelReport report_;
  Uint64 thumbStaleSince_ =
      0;  // when the current level last changed, 0: its thumbnail is up to date

  // The computer's verdict on the current level
  std::unique_ptr<VerdictJob> verdict_;
  LevelDocument verdictDoc_;
  std::uint64_t verdictId_ = 0;
  std::optional<Verdict> verdictResult_;

  // Placing and selecting
  int kind_ = 12;  // the brick code placed by a click
  bool revealLetters_ = true;
  std::optional<std::uint32_t> pendingColour_;  // the background colour being picked
  bool showGrid_ = true;
  int zoom_ = 1;
  enum class Drag { None, Press, Move, Band };
  Drag drag_ = Drag::None;
  double pressX_ = 0, pressY_ = 0;  // field pixels where the button went down
  double grabDx_ = 0, grabDy_ = 0;  // from the anchor brick's corner to the press
  std::size_t anchor_ = 0;
  bool pressOnBrick_ = false;
  bool dragMoved_ = false;  // the drag has made its undo step
  std::pair<int, int> fieldOrigin_{0, 0};
  std::optional<std::pair<int, int>> pointer_;  // the mouse over the playfield, in its pixels
  std::vector<std::size_t> highlighted_;        // bricks of the finding the author clicked

  // Dialogs and messages
  bool askClose_ = false, askCopy_ = false, askOpen_ = false, askNew_ = false, closing_ = false;
  bool askHelp_ = false;
  bool askPublish_ = false, askOnline_ = false;
  std::unique_ptr<EditorOnline> online_;
  std::string confirmText_;
  std::function<void()> confirmThen_;
  bool confirmSave_ = false;
  std::string confirmYes_;  // the button that goes on without saving
  // An error of the dialog that is open, shown in it rather than in the status line.
  std::string dialogError_;
  // What a command said, shown beside the pointer until `noticeUntil_`.
  std::string noticeText_;
  float noticeX_ = 0, noticeY_ = 0;
  Uint64 noticeUntil_ = 0;
  std::string testRefusal_;   // why the current level cannot be tested, under the button
  LevelDocument refusedDoc_;  // the level as it was refused
  std::string copyName_;
  std::string message_, title_;
  bool messageIsError_ = false;

  // Test-play
  ChildGame game_;
  std::filesystem::path testFolder_;

  std::vector<EditorCommand> commands_;

  // Kept between sessions: the grid every level shows, the zoom, the sets opened last.
  EditorPrefs prefs_{EditorPrefs::DefaultFile()};
  SnapGrid gridPref_;
  int zoomKept_ = 1;
  void KeepPrefs();

  std::map<int, SDL_Texture*> kindPictures_;
  std::map<std::string, SDL_Texture*> backgroundThumbs_;
  std::map<std::uint64_t, SDL_Texture*> levelThumbs_;  // by level identity
};

}  // namespace korvalin

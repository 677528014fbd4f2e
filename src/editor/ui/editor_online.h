// Korvalin en ligne in the editor: publishing the set being edited, opening a published one.
// The exchanges run on threads; the dialogs read their results frame by frame.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "background_task.h"
#include "online/set_sharing.h"

namespace korvalin {

struct PublishOutcome {
  std::optional<online::PublishedSet> published;
  online::ShareError error;
};
struct ListOutcome {
  std::optional<std::vector<online::RemoteSet>> sets;
  online::ShareError error;
};
struct InstallOutcome {
  std::optional<online::InstalledSet> installed;
  online::ShareError error;
};

// A fault of a level, in the editor's words, and the level it is on.
struct LevelFaultLine {
  std::size_t index = 0;
  std::string text;
};

struct EditorOnline {
  BackgroundTask<PublishOutcome> publish;
  BackgroundTask<ListOutcome> list;
  BackgroundTask<InstallOutcome> install;
  char server[256] = "";
  std::string failure;                   // the last exchange's failure, in French
  std::vector<LevelFaultLine> faults;    // what stops the publish, level by level
  std::vector<std::string> otherFaults;  // the server's findings the editor did not place
  std::optional<online::PublishedSet> published;
  std::optional<std::vector<online::RemoteSet>> sets;
  // Frames still to draw after a change, so the dialog settles to its new size on its own.
  int settleFrames = 0;
  bool Running() const {
    return publish.Running() || list.Running() || install.Running() || settleFrames > 0;
  }
};

// A failure of an exchange as the editor tells it.
std::string FrenchShareFailure(const online::ShareError& error);

}  // namespace korvalin

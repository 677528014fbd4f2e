// Another copy of the game may write the player's files while this one runs: a second tab of
// the browser, a second window. A writer that merges what is stored with its own change (the
// top-10 table, the settings) holds a SharedFileWrite from before it reads the stored file until
// it has written it back: the platform then hands it the files as they are stored now and keeps
// the other copies' merges out until this one is kept.
#pragma once

namespace korvalin {

class SharedFileGuard {
 public:
  virtual ~SharedFileGuard() = default;
  // Waits until no other copy is writing, then brings this copy's files up to date.
  virtual void Begin() = 0;
  // This copy's write is done: keep it where the others read, and let them in.
  virtual void End() = 0;
};

// The platform's guard; none (the default) for one file system shared as it is by every
// process of the machine. The guard must outlive every write made while it is set.
void SetSharedFileGuard(SharedFileGuard* guard);

class SharedFileWrite {
 public:
  SharedFileWrite();
  ~SharedFileWrite();
  SharedFileWrite(const SharedFileWrite&) = delete;
  SharedFileWrite& operator=(const SharedFileWrite&) = delete;

 private:
  SharedFileGuard* guard_;
};

}  // namespace korvalin

#include "data/shared_files.h"

namespace korvalin {

namespace {
SharedFileGuard* g_guard = nullptr;
// A merge inside a merge (a writer calling another) takes the guard once.
int g_depth = 0;
}  // namespace

void SetSharedFileGuard(SharedFileGuard* guard) {
  g_guard = guard;
}

SharedFileWrite::SharedFileWrite() : guard_(g_depth++ == 0 ? g_guard : nullptr) {
  if (guard_) guard_->Begin();
}

SharedFileWrite::~SharedFileWrite() {
  --g_depth;
  if (guard_) guard_->End();
}

}  // namespace korvalin

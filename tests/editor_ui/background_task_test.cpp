// The editor's network work runs beside the window: the frames that poll it never wait.
#include "background_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace korvalin {
namespace {

TEST(BackgroundTask, FramesNeverWaitAndTheResultComesOnce) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  BackgroundTask<int> task;
  task.Start([released] {
    released.wait();
    return 7;
  });
  EXPECT_TRUE(task.Running());
  EXPECT_FALSE(task.Take()) << "nothing before the work ends, and no waiting for it";
  release.set_value();
  std::optional<int> got;
  for (int i = 0; i < 500 && !got; ++i) {
    got = task.Take();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, 7);
  EXPECT_FALSE(task.Running());
  EXPECT_FALSE(task.Take()) << "taken once";
}

TEST(BackgroundTask, WorkDroppedOrReplacedEndsOnItsOwn) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  BackgroundTask<int> task;
  task.Start([released] {
    released.wait();
    return 1;
  });
  task.Start([] { return 2; });  // the first one's result is thrown away
  std::optional<int> got;
  for (int i = 0; i < 500 && !got; ++i) {
    got = task.Take();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, 2);
  task.Start([released] {
    released.wait();
    return 3;
  });
  task.Drop();
  EXPECT_FALSE(task.Running());
  release.set_value();  // the dropped work ends with nobody to take it
}

}  // namespace
}  // namespace korvalin

// The two pieces that carry events across threads: the main-thread queue and the event lists.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/MainThreadQueue.h"

namespace {

TEST(MainThreadQueue, RunsWorkInPostingOrderAndWhatADrainPostsWaitsForTheNext) {
  platform::MainThreadQueue queue;
  std::string ran;
  queue.Post([&] { ran += "a"; });
  queue.Post([&] {
    ran += "b";
    queue.Post([&] { ran += "c"; });  // as a handler that asks for more
  });
  EXPECT_EQ(queue.Drain(), 2u);
  EXPECT_EQ(ran, "ab");
  EXPECT_EQ(queue.Pending(), 1u);
  EXPECT_EQ(queue.Drain(), 1u);
  EXPECT_EQ(ran, "abc");
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadWhileDrainingIsNeitherLostNorRunTwice) {
  platform::MainThreadQueue queue;
  constexpr int kPosts = 2000;
  int ran = 0;  // touched by the draining thread only
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i) queue.Post([&] { ++ran; });
  });
  while (ran < kPosts) queue.Drain();
  poster.join();
  queue.Drain();
  EXPECT_EQ(ran, kPosts);
}

TEST(AdEvent, AHandlerMaySubscribeAnotherWhileBeingCalled) {
  platform::AdEvent event;
  int calls = 0;
  event.Subscribe([&](const platform::AdEventArgs&) {
    ++calls;
    if (event.Count() == 1) event.Subscribe([&](const platform::AdEventArgs&) { calls += 10; });
  });
  event.Invoke({});
  EXPECT_EQ(calls, 1) << "added during a call: from the next one on";
  event.Invoke({});
  EXPECT_EQ(calls, 12);
}

}  // namespace

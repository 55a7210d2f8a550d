// The threads the recovery files are worked out on: tasks run side by side, each told its
// thread; the first failure is raised and the tasks not yet begun are dropped; a stop lets the
// task begun end early and drops the rest.
#include "recovery/TaskThreads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

// Two tasks that each wait for the other to have begun end only where they run side by side.
TEST(TaskThreads, TasksRunSideBySide)
{
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "the processor has one core";
    TaskThreads threads(2);
    ASSERT_EQ(threads.Count(), 2u);
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;
    std::set<std::size_t> seen;
    bool metTheOther[2] = {};
    for (int task = 0; task < 2; ++task)
        threads.Hand([&, task](std::size_t thread) {
            std::unique_lock<std::mutex> lock(mutex);
            seen.insert(thread);
            ++begun;
            changed.notify_all();
            metTheOther[task] = changed.wait_for(lock, std::chrono::seconds(20), [&] { return begun == 2; });
        });
    threads.Wait();
    EXPECT_TRUE(metTheOther[0]);
    EXPECT_TRUE(metTheOther[1]);
    EXPECT_EQ(seen, (std::set<std::size_t>{0, 1}));
}

// The first failure is raised by Wait and by every Hand after it; the tasks handed before it
// failed and not yet begun never run.
TEST(TaskThreads, FirstFailureRaisedTheRestDropped)
{
    TaskThreads threads(1);
    std::promise<void> allHanded;
    int ran = 0;
    threads.Hand([&, handed = allHanded.get_future().share()](std::size_t) {
        handed.wait();
        throw std::runtime_error("first");
    });
    threads.Hand([](std::size_t) { throw std::runtime_error("second"); });
    threads.Hand([&](std::size_t) { ++ran; });
    allHanded.set_value();
    const auto raised = [](const auto& call) {
        try {
            call();
        } catch (const std::runtime_error& failure) {
            return std::string(failure.what());
        }
        return std::string("nothing");
    };
    EXPECT_EQ(raised([&] { threads.Wait(); }), "first");
    EXPECT_EQ(raised([&] { threads.Hand([&](std::size_t) { ++ran; }); }), "first");
    threads.Stop();
    EXPECT_EQ(ran, 0);
}

// Stop tells the task begun to stop, returns once it has ended, and drops the tasks not begun.
TEST(TaskThreads, StopEndsTheTaskBegunAndDropsTheRest)
{
    TaskThreads threads(1);
    std::promise<void> begun;
    bool toldToStop = false;
    int ran = 0;
    threads.Hand([&](std::size_t) {
        begun.set_value();
        while (!threads.Stopping()) std::this_thread::yield();
        toldToStop = true;
    });
    threads.Hand([&](std::size_t) { ++ran; });
    begun.get_future().wait();
    threads.Stop();
    EXPECT_TRUE(toldToStop);
    EXPECT_EQ(ran, 0);
}

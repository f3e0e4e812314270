/*
 * Checks two progress sinks: one that records reports and cancels at a scripted query, and one
 * that logs text lines and is cancelled by request.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/log_progress_sink.h"
#include "platform/ui/scripted_progress_sink.h"

namespace platform {
namespace {

TEST(ScriptedProgressSinkTest, RecordsReportsAndCancelsFromTheScriptedQuery) {
  ScriptedProgressSink sink;
  sink.CancelFromQuery(3);
  sink.SetText("Copying a.txt");
  sink.SetPercent(150);
  EXPECT_FALSE(sink.IsCancelled());
  EXPECT_FALSE(sink.IsCancelled());
  EXPECT_TRUE(sink.IsCancelled());
  // Cancellation sticks: the third query turns it on and the fourth still sees it.
  EXPECT_TRUE(sink.IsCancelled());
  sink.SetPercent(-5);
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"Copying a.txt"});
  const auto reports = sink.Reports();
  // One text and two percentages make three reports; 150 is recorded as 100 and -5 as 0.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[1].percent, 100);
  EXPECT_EQ(sink.LastPercent(), 0);
  EXPECT_EQ(sink.CancelQueries(), 4);
}

TEST(LogProgressSinkTest, TextLinesGoToTheLogWholeFromManyThreads) {
  std::vector<std::string> lines;
  // The vector has no lock of its own, so this test relies on the sink calling the function from
  // one thread at a time.
  LogProgressSink sink([&](const std::string& line) { lines.push_back(line); });
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&sink] {
      for (int i = 0; i < 100; ++i) sink.SetText("Adding\nfile");
    });
  for (auto& worker : workers) worker.join();
  ASSERT_EQ(lines.size(), 400u);
  for (const std::string& line : lines) ASSERT_EQ(line, "Adding file");

  sink.SetPercent(42);
  EXPECT_EQ(sink.Percent(), 42);
  EXPECT_FALSE(sink.IsCancelled());
  sink.RequestCancel();
  EXPECT_TRUE(sink.IsCancelled());
  EXPECT_EQ(lines.size(), 400u) << "percentages are not logged";
}

}  // namespace
}  // namespace platform

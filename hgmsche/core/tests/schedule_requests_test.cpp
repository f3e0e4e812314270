// The document's side of the main program's requests, one step after the other on one schedule:
// the script key, what an edit keeps, reminder and end dates, deleting and clearing, and records
// the document must refuse without a change.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "hgmsche/core/sv_doc.h"
#include "records/schedule_request.h"

namespace hgmsche {
namespace {

// The script items of the tree, by position.
class TreeItems : public ScheduleViews {
 public:
  void ClearScriptTree() override { items.clear(); }
  // Top-level items are left out, so that an index in items equals the script's index in the
  // document. New texts go to the end, which matches scripts being appended.
  void InsertScriptItem(const std::string& text, int, bool topLevel) override {
    if (!topLevel) items.push_back(text);
  }
  // at() throws on a position outside the list, so a wrong index from the document fails the test
  // instead of writing past the end.
  void SetScriptItemText(int position, const std::string& text) override { items.at(static_cast<std::size_t>(position)) = text; }
  // Erasing moves the later items down by one, as removing a script does in the document, so
  // positions keep matching. The position must be a valid one.
  void DeleteScriptItem(int position) override { items.erase(items.begin() + position); }
  std::vector<std::string> items;
};

// Packs a DOS date: day in bits 0 to 4, month in bits 5 to 8, years since 1980 above. 2024-11-23
// gives 23 + 352 + 22528 = 22903. Nothing is checked here, so February 30 and month 13 can be
// packed for the steps that must be refused.
std::uint16_t DosDate(int year, int month, int day) {
  return static_cast<std::uint16_t>(day | month << 5 | (year - 1980) << 9);
}
// Packs a DOS time with the seconds bits left at 0: 9:30 gives 30 * 32 + 9 * 2048 = 19392.
std::uint16_t DosTime(int hour, int minute) { return static_cast<std::uint16_t>(minute << 5 | hour << 11); }

ScheduleRequest Request(std::int32_t command, const std::string& path = "C:\\Tasks\\Daily.hgs",
                        const std::string& owner = "Harrowgleamann") {
  ScheduleRequest request;
  request.command = command;
  request.ownerKey = owner;
  request.scriptPath = path;
  request.startDate = DosDate(2024, 11, 23);
  request.startTime = DosTime(9, 30);
  request.scheduleType = 1;
  // Index 0 here is Data(1) of the script, as the edit step shows when it sends 3 and reads it
  // back.
  request.scheduleData[0] = 1;
  request.taskDescription = "Daily";
  request.program = "C:\\HG9\\Harrowg9.exe";
  request.parameters = "\"" + path + "\"";
  request.windowStyle = 3;
  request.wait = 1;
  return request;
}

// Turns a request into a record of exactly kScheduleRequestSize bytes, the form the document's
// request methods take. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
std::vector<std::uint8_t> Bytes(const ScheduleRequest& request) {
  std::vector<std::uint8_t> bytes(kScheduleRequestSize);
  EXPECT_TRUE(SerializeScheduleRequest(request, std::span<std::uint8_t, kScheduleRequestSize>(bytes.data(), kScheduleRequestSize)));
  return bytes;
}

// The result is UTC only because the test sets TZ first; MakeLocalTime itself works in local time.
ScheduleTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
  return MakeLocalTime(year, month, day, hour, minute);
}

// When each request of the walk arrives.
ScheduleTime SentAt() { return Utc(2024, 11, 23, 10, 0); }

// Passes the record to the method for its command. Only add and edit take the arrival time.
// Clearing returns nothing and ignores the record, so it is reported as 1 like an accepted
// request.
int Send(CSvDoc& document, const ScheduleRequest& request) {
  const std::vector<std::uint8_t> bytes = Bytes(request);
  switch (request.command) {
    case kScheduleAdd: return document.AddScheduleRequest(bytes, SentAt());
    case kScheduleEdit: return document.EditScheduleRequest(bytes, SentAt());
    case kScheduleDelete: return document.DeleteScheduleRequest(bytes);
    case kScheduleCheck: return document.CheckScheduleRequest(bytes);
    default: document.ClearAllSchedules(); return 1;
  }
}

TEST(ScheduleRequests, OneScheduleThroughAllRequests) {
  setenv("TZ", "UTC", 1);
  tzset();
  CSvDoc document;
  TreeItems tree;
  // The tree is attached before the first script exists, so its items can be compared with the
  // document from the first step on.
  document.SetViews(&tree);
  document.OnNewDocument();

  ScheduleRequest reminder = Request(kScheduleAdd, "C:\\Tasks\\Daily.hgs1");
  reminder.scheduleType = kBackupReminder;
  reminder.lastBackupDate = DosDate(2024, 11, 20);
  ScheduleRequest withEnd = Request(kScheduleAdd, "C:\\Tasks\\Weekly.hgs");
  withEnd.hasEndDate = 1;
  withEnd.endDate = DosDate(2025, 1, 31);
  withEnd.endTime = DosTime(18, 15);
  ScheduleRequest changed = Request(kScheduleEdit);
  changed.scheduleType = 2;
  changed.scheduleData[0] = 3;
  // Differs from the parameters the script was added with, so the steps below can tell a task that
  // was kept from one built anew out of the edit.
  changed.parameters = "\"C:\\Tasks\\Other.hgs\"";
  changed.hasEndDate = 1;
  changed.endDate = DosDate(2025, 2, 28);
  changed.endTime = DosTime(18, 15);
  ScheduleRequest badDate = Request(kScheduleAdd, "C:\\Tasks\\Bad.hgs");
  badDate.startDate = DosDate(2025, 2, 30);
  ScheduleRequest badEdit = changed;
  badEdit.endDate = DosDate(2025, 13, 1);
  ScheduleRequest otherReminder = Request(kScheduleEdit, "C:\\Tasks\\Daily.hgs1");
  otherReminder.scheduleType = kBackupReminder;
  otherReminder.startDate = 0;  // a reminder's edit reads only its last backup
  otherReminder.lastBackupDate = DosDate(2024, 11, 22);

  // Set by the first step and read by later ones through the captured reference. It relies on the
  // script staying at the same address while others are added, and must not be used after the
  // delete step.
  const CSvScript* daily = nullptr;
  // One request and what should follow: answer is the return value, items the expected tree, and
  // check runs further tests. Empty items mean the tree's texts are not compared in that step, and
  // a null check is skipped. The steps share one document, so their order matters.
  struct Step {
    const char* what;
    std::function<int()> send;
    int answer;
    std::vector<std::string> items;
    std::function<void()> check;
  };
  const Step steps[] = {
      {"add", [&] { return Send(document, Request(kScheduleAdd)); }, 1, {"Harrowgleamann" "C:\\Tasks\\Daily.hgs"},
       [&] {
         daily = document.GetScript(0);
         // An ordinary schedule has not run yet when added; the reminder step below instead takes
         // lastRun from the last backup date it sends.
         EXPECT_EQ(daily->lastRun, NeverTime());
         EXPECT_EQ(daily->startTime, Utc(2024, 11, 23, 9, 30));
         EXPECT_EQ(daily->startDate, Utc(2024, 11, 23));
         EXPECT_EQ(daily->end, 0);
         EXPECT_EQ(daily->setTime, SentAt());
         EXPECT_EQ(daily->TaskCount(), 1);
         EXPECT_EQ(daily->GetTask(0)->parameters, "\"C:\\Tasks\\Daily.hgs\"");
         EXPECT_EQ(document.CurrentScript(), 0);
       }},
      {"the same key again", [&] { return Send(document, Request(kScheduleAdd)); }, 0,
       {"Harrowgleamann" "C:\\Tasks\\Daily.hgs"}, nullptr},
      {"another owner", [&] { return Send(document, Request(kScheduleAdd, "C:\\Tasks\\Daily.hgs", "Harrowgleambob")); }, 1,
       {"Harrowgleamann" "C:\\Tasks\\Daily.hgs", "Harrowgleambob" "C:\\Tasks\\Daily.hgs"}, nullptr},
      {"a reminder", [&] { return Send(document, reminder); }, 1, {},
       [&] { EXPECT_EQ(document.GetScript(2)->lastRun, Utc(2024, 11, 20)); }},
      {"an end date", [&] { return Send(document, withEnd); }, 1, {},
       [&] {
         EXPECT_EQ(document.GetScript(3)->end, 1);
         // The 18:15 sent with this type 1 schedule is dropped and the end is midnight. The edit
         // to type 2 further down keeps its 18:15.
         EXPECT_EQ(document.GetScript(3)->endDate, Utc(2025, 1, 31));
       }},
      {"a day February lacks", [&] { return Send(document, badDate); }, 0, {},
       [&] { EXPECT_EQ(document.ScriptCount(), 4); }},
      {"edit", [&] { return Send(document, changed); }, 1, {},
       [&] {
         EXPECT_EQ(daily->type, 2);
         EXPECT_EQ(daily->Data(1), 3);
         EXPECT_EQ(daily->endDate, Utc(2025, 2, 28, 18, 15));
         EXPECT_EQ(daily->lastRun, NeverTime());
         EXPECT_EQ(daily->TaskCount(), 1);
         // The existing task keeps its parameters although the edit sent the path of Other.hgs.
         EXPECT_EQ(daily->GetTask(0)->parameters, "\"C:\\Tasks\\Daily.hgs\"");
         EXPECT_EQ(document.CurrentScript(), 0);
       }},
      {"edit to month 13", [&] { return Send(document, badEdit); }, 0, {},
       [&] { EXPECT_EQ(daily->endDate, Utc(2025, 2, 28, 18, 15)); }},
      {"a reminder's last backup", [&] { return Send(document, otherReminder); }, 1, {},
       [&] {
         EXPECT_EQ(document.GetScript(2)->lastRun, Utc(2024, 11, 22));
         // The edit sent a start date of 0, so an unchanged start shows that only the last backup
         // was taken over.
         EXPECT_EQ(document.GetScript(2)->startTime, Utc(2024, 11, 23, 9, 30));
       }},
      {"edit after its tasks were removed",
       [&] {
         // RemoveTask works on the selected script, so script 0 is selected first. With no task
         // left, the edit creates one from the request, now with the parameters of Other.hgs.
         document.SelectScript(0);
         document.RemoveTask(0);
         return Send(document, changed);
       },
       1, {}, [&] { EXPECT_EQ(daily->GetTask(0)->parameters, "\"C:\\Tasks\\Other.hgs\""); }},
      {"edit a missing key", [&] { return Send(document, Request(kScheduleEdit, "C:\\Tasks\\None.hgs")); }, 0, {}, nullptr},
      {"check", [&] { return Send(document, Request(kScheduleCheck)); }, 1, {}, nullptr},
      {"delete", [&] { return Send(document, Request(kScheduleDelete)); }, 1,
       {"Harrowgleambob" "C:\\Tasks\\Daily.hgs", "Harrowgleamann" "C:\\Tasks\\Daily.hgs1",
        "Harrowgleamann" "C:\\Tasks\\Weekly.hgs"},
       nullptr},
      {"check the deleted key", [&] { return Send(document, Request(kScheduleCheck)); }, 0, {}, nullptr},
      {"delete it again", [&] { return Send(document, Request(kScheduleDelete)); }, 0, {}, nullptr},
      {"a record one byte short",
       [&] {
         const std::vector<std::uint8_t> bytes = Bytes(Request(kScheduleAdd, "C:\\Tasks\\Short.hgs"));
         // The record is valid but for its length, so the refusal comes from the size alone. Three
         // scripts remain because the delete step took one of the four.
         return document.AddScheduleRequest(std::span(bytes).first(kScheduleRequestSize - 1), SentAt());
       },
       0, {}, [&] { EXPECT_EQ(document.ScriptCount(), 3); }},
      {"clear one owner's", [&] { document.ClearSchedulesOf("Harrowgleamann"); return 1; }, 1,
       {"Harrowgleambob" "C:\\Tasks\\Daily.hgs"}, nullptr},
      {"clear all", [&] { return Send(document, Request(kScheduleClearAll)); }, 1, {},
       [&] {
         EXPECT_EQ(document.ScriptCount(), 0);
         EXPECT_TRUE(tree.items.empty());
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared before each step so that the flag afterwards tells about this step alone.
    document.SetModifiedFlag(false);
    const std::vector<std::string> before = tree.items;
    EXPECT_EQ(step.send(), step.answer);
    // An accepted request must mark the document modified and a refused one must not; a check is
    // accepted but changes nothing. The conversion to std::string compares the text and not the
    // pointers.
    EXPECT_EQ(document.IsModified(), step.answer == 1 && std::string(step.what) != "check");
    if (step.answer == 0) {
      EXPECT_EQ(tree.items, before);
    }
    if (!step.items.empty()) {
      EXPECT_EQ(tree.items, step.items);
    }
    // Holds after each step, including those that list no items, so an item added or removed on
    // one side only is noticed at once.
    EXPECT_EQ(static_cast<int>(tree.items.size()), document.ScriptCount());
    if (step.check) step.check();
  }
}

}  // namespace
}  // namespace hgmsche

/*
 * Builds prompt texts as runs of plain and bold text from string resources. The template is cut at
 * its bold marks, and the values, such as the name and the last backup's date, fill the "%s"
 * places in order across all runs. PlainPromptText joins the runs again where bold cannot be
 * shown.
 */
#include "hgmsche/core/prompt_text.h"

#include <ctime>
#include <string_view>

#include "common/resource_strings.h"

namespace hgmsche {

namespace {

constexpr platform::UINT kStartPromptString = 48079;
constexpr platform::UINT kReminderPromptString = 48172;
constexpr std::string_view kBoldOn = "\\b ";
constexpr std::string_view kBoldOff = "\\b0";

// Splits the template at its marks, then fills each "%s" of a run with the next value.
std::vector<PromptRun> FillTemplate(const std::string& pattern, const std::vector<std::string>& values) {
  // With the value "Docs", the template "Run \b %s \b0 now" gives "Run " plain, "Docs" bold and "
  // now" plain.
  std::vector<PromptRun> runs;
  std::size_t next = 0;
  bool bold = false;
  std::size_t value = 0;
  // A template ending in a mark leaves next equal to its size; that last piece is empty and adds
  // no run.
  while (next <= pattern.size()) {
    const std::size_t mark = pattern.find(bold ? kBoldOff : kBoldOn, next);
    std::string_view piece = std::string_view(pattern).substr(next, mark == std::string::npos ? std::string::npos : mark - next);
    PromptRun run{"", bold};
    for (std::size_t at = 0; at < piece.size(); ++at) {
      // Only the template is searched, so a "%s" inside a value stays as it is. Once the values
      // run out, a "%s" yields nothing.
      if (piece.substr(at, 2) == "%s") {
        if (value < values.size()) run.text += values[value++];
        ++at;
      } else {
        run.text += piece[at];
      }
    }
    // The space after "\b" belongs to the mark; the one before "\b0" to the bold run.
    if (bold && !run.text.empty() && run.text.back() == ' ') run.text.pop_back();
    if (!run.text.empty()) runs.push_back(std::move(run));
    if (mark == std::string::npos) break;
    next = mark + (bold ? kBoldOff : kBoldOn).size();
    bold = !bold;
  }
  return runs;
}

std::string LongDate(ScheduleTime time) {
  const std::time_t value = static_cast<std::time_t>(time);
  std::tm parts{};
  if (!localtime_r(&value, &parts)) return {};
  char text[128];
  const std::size_t length = std::strftime(text, sizeof text, "%A, %B %d, %Y", &parts);
  // strftime returns 0 when the date does not fit the buffer, which gives an empty string.
  return std::string(text, length);
}

}  // namespace

std::vector<PromptRun> StartPromptText(const std::string& name) {
  return FillTemplate(LoadResString(kStartPromptString), {name});
}

std::vector<PromptRun> ReminderPromptText(const std::string& name, ScheduleTime lastBackup) {
  return FillTemplate(LoadResString(kReminderPromptString), {name, LongDate(lastBackup)});
}

std::string PlainPromptText(const std::vector<PromptRun>& runs) {
  std::string text;
  for (const PromptRun& run : runs) text += run.text;
  return text;
}

}  // namespace hgmsche

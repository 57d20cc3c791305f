/*
 * Plans a batch of races, reads what each run printed, and condenses the results into a text table
 * per level. LevelsOfBuild and BalancePlan decide which races to run; ReadRace turns one run's
 * output and exit into a RaceRecord; Summarise groups the records by level; FormatBalanceTable
 * prints the groups. Summarise has to come before formatting, because it leaves the race times
 * sorted and the table takes the minimum and maximum from the two ends. A run without a usable
 * result stays in the data with its problem and is listed below the table.
 */
#include "app/Balance.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <regex>
#include <set>
#include <utility>

namespace lb::game {

namespace {

// The racers' colours in the table's order; the player is Blue.
constexpr std::array<std::string_view, 4> kRacerColours{"Blue", "Green", "Pink", "Purple"};
constexpr std::string_view kPlayerColour = "Blue";

// The number must fill the whole text: "12.5" parses, while "12.5s" and an empty text give none.
std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The value of ` key=value` in an event line, the last such field: quoted object paths come
// before the plain fields.
std::optional<std::string_view> Field(std::string_view line, std::string_view key) {
  // The leading space makes the key match as a whole word, so "time" is not found inside
  // "uptime=3".
  const std::string marker = fmt::format(" {}=", key);
  const std::size_t at = line.rfind(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(at + marker.size());
  return value.substr(0, value.find(' '));
}

// The lines are views into `text`, which must outlive them. A final newline adds no empty line,
// but blank lines in between are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string Percent(double value) { return fmt::format("{:.0f}%", value); }

std::string Seconds(std::optional<double> value) { return value ? fmt::format("{:.1f}", *value) : "-"; }

// No races at all counts as 0 percent instead of dividing by zero; 3 of 8 gives 37.5.
double Share(int part, int whole) { return whole == 0 ? 0 : 100.0 * part / whole; }

std::string Join(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(between)) + part;
  return text;
}

}  // namespace

std::string_view PlayerName(RacePlayer player) { return player == RacePlayer::Autopilot ? "autopilot" : "idle"; }

// ReadRace compares these names with the words its result pattern accepts, so a change here needs
// the same change there.
std::string_view OutcomeName(RaceOutcome outcome) {
  switch (outcome) {
    case RaceOutcome::Success: return "success";
    case RaceOutcome::Fail: return "fail";
    case RaceOutcome::Timeout: return "timeout";
  }
  return "timeout";
}

// Works on its own copy, so the caller's order is untouched. An even count averages the middle
// two: 9, 1, 4, 2 sorts to 1, 2, 4, 9 and gives 3. An empty list gives 0, so a caller that must
// tell "no data" from zero has to check first.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

RaceRecord ReadRace(const RaceSpec& race, std::string_view out, const ChildEnd& end, std::string_view lastError) {
  RaceRecord record;
  record.race = race;
  // Static, so the pattern is compiled once and not for each race.
  static const std::regex resultLine(R"(result: (success|fail|timeout) level=(\d+) shown=\d+ time=(\S+) winner=(\S+))");
  bool sawResult = false;
  for (std::string_view line : SplitLines(out)) {
    if (line.starts_with("event OnPassDestroyed ")) {
      const auto colour = Field(line, "color");
      const auto time = Field(line, "time");
      const auto seconds = time ? ParseSeconds(*time) : std::nullopt;
      if (colour && seconds) record.firstPass.emplace(std::string(*colour), *seconds);  // keeps the first
      continue;
    }
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(line.begin(), line.end(), m, resultLine)) continue;
    const auto seconds = ParseSeconds(std::string_view(&*m[3].first, static_cast<std::size_t>(m[3].length())));
    // A result for another level is ignored, and so is one whose time does not parse. The level is
    // compared as text, so "03" does not match level 3.
    if (!seconds || m[2].str() != std::to_string(race.level)) continue;
    sawResult = true;
    for (RaceOutcome outcome : {RaceOutcome::Success, RaceOutcome::Fail, RaceOutcome::Timeout})
      if (m[1].str() == OutcomeName(outcome)) record.outcome = outcome;
    record.seconds = *seconds;
    // The result line calls the player "player"; storing its colour lets its wins be counted under
    // the same key as the racers' colours.
    record.winner = m[4] == "player" ? std::string(kPlayerColour) : m[4].str();
  }

  // The first cause that applies is kept: no exit code, then a non-zero code, then a missing
  // result. A run that printed a result but exited with 3 is therefore still marked "exit code 3".
  // The last error is only added as detail and is no problem by itself.
  std::string why;
  if (!end.exitCode)
    why = end.how.empty() ? "did not exit" : end.how;
  else if (*end.exitCode != 0)
    why = fmt::format("exit code {}", *end.exitCode);
  else if (!sawResult)
    why = "no result line";
  if (!why.empty()) record.problem = lastError.empty() ? why : fmt::format("{} ({})", why, lastError);
  return record;
}

// Both players get the same seeds, so their results compare like with like. Levels {1, 2}, first
// seed 10 and 2 seeds give 8 races: level 1 autopilot 10 and 11, level 1 idle 10 and 11, then the
// same for level 2.
std::vector<RaceSpec> BalancePlan(const std::vector<std::int32_t>& levels, std::uint32_t firstSeed,
                                  std::uint32_t seeds) {
  std::vector<RaceSpec> plan;
  for (std::int32_t level : levels)
    for (RacePlayer player : {RacePlayer::Autopilot, RacePlayer::Idle})
      for (std::uint32_t i = 0; i < seeds; ++i) plan.push_back({level, firstSeed + i, player});
  return plan;
}

// Takes the number at the end of each scene name, in build order and without repeats; names that
// do not end in "Level" and digits are skipped.
std::vector<std::int32_t> LevelsOfBuild(const lb::BuildList& build) {
  static const std::regex pattern(R"(Level(\d+)$)");
  std::vector<std::int32_t> levels;
  for (const std::string& path : build.scenes) {
    // Kept in a variable because the match below points into this string.
    const std::string name = lb::BuildList::SceneName(path);
    std::smatch m;
    if (!std::regex_search(name, m, pattern)) continue;
    std::int32_t number = 0;
    const std::string digits = m[1].str();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number beyond 32 bits is never catalogued, so never played.
    if (error != std::errc() || end != digits.data() + digits.size()) continue;
    if (std::find(levels.begin(), levels.end(), number) == levels.end()) levels.push_back(number);
  }
  return levels;
}

double LevelBalance::autopilotWinPercent() const { return Share(autopilotWins, autopilotRaces); }

double LevelBalance::idleLossPercent() const { return Share(idleLosses, idleRaces); }

std::optional<double> LevelBalance::medianSeconds() const {
  if (autopilotSeconds.empty()) return std::nullopt;
  return Median(autopilotSeconds);
}

std::vector<LevelBalance> Summarise(const std::vector<RaceRecord>& records) {
  std::vector<LevelBalance> levels;
  // Runs parallel to `levels`: entry i holds the pass times of levels[i], so both must grow
  // together.
  std::vector<std::map<std::string, std::vector<double>>> passes;
  for (const RaceRecord& record : records) {
    auto row = std::find_if(levels.begin(), levels.end(),
                            [&](const LevelBalance& level) { return level.level == record.race.level; });
    if (row == levels.end()) {
      levels.push_back({.level = record.race.level});
      passes.emplace_back();
      // Adding a level may move the vector's storage, so the iterator is taken again.
      row = levels.end() - 1;
    }
    LevelBalance& level = *row;
    const bool autopilot = record.race.player == RacePlayer::Autopilot;
    // Counted before the check for a result, so unplayed races stay in the percentages: 9 wins in
    // 10 autopilot races, one of them without a result, is 90%.
    ++(autopilot ? level.autopilotRaces : level.idleRaces);
    if (!record.played()) {
      level.unplayed.push_back(record);
      continue;
    }
    if (record.outcome == RaceOutcome::Timeout) ++level.timeouts;
    if (record.winner != "none") ++level.winners[record.winner];
    if (!autopilot) {
      if (record.outcome == RaceOutcome::Fail) ++level.idleLosses;
      // Idle races add nothing to the race lengths or first-pass medians below.
      continue;
    }
    if (record.outcome == RaceOutcome::Success) ++level.autopilotWins;
    // Every played autopilot race counts here, whether won, lost or timed out.
    level.autopilotSeconds.push_back(record.seconds);
    for (const auto& [colour, seconds] : record.firstPass)
      passes[static_cast<std::size_t>(row - levels.begin())][colour].push_back(seconds);
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::sort(levels[i].autopilotSeconds.begin(), levels[i].autopilotSeconds.end());
    for (const auto& [colour, seconds] : passes[i]) levels[i].firstPassMedian[colour] = Median(seconds);
  }
  return levels;
}

std::string FormatBalanceTable(const std::vector<LevelBalance>& levels) {
  std::vector<std::vector<std::string>> rows;
  rows.push_back({"level", "autopilot wins", "race s min / median / max", "idle losses", "winners",
                  "first pass s Blue / Green / Pink / Purple", "timeouts"});
  for (const LevelBalance& level : levels) {
    const auto& seconds = level.autopilotSeconds;
    const std::string length = seconds.empty() ? "-"
                                               : fmt::format("{} / {} / {}", Seconds(seconds.front()),
                                                             Seconds(level.medianSeconds()), Seconds(seconds.back()));
    // Racer colours first, in their usual order, then anything else a level names.
    std::vector<std::string> winners;
    std::set<std::string> listed;
    for (std::string_view colour : kRacerColours)
      if (auto it = level.winners.find(std::string(colour)); it != level.winners.end()) {
        winners.push_back(fmt::format("{} {}", it->first, it->second));
        listed.insert(it->first);
      }
    for (const auto& [colour, count] : level.winners)
      if (!listed.contains(colour)) winners.push_back(fmt::format("{} {}", colour, count));
    std::vector<std::string> firstPass;
    for (std::string_view colour : kRacerColours) {
      const auto it = level.firstPassMedian.find(std::string(colour));
      // A colour that opened no pass still takes its place as "-", so the four values keep
      // matching the heading.
      firstPass.push_back(Seconds(it == level.firstPassMedian.end() ? std::nullopt : std::optional(it->second)));
    }
    rows.push_back({std::to_string(level.level), Percent(level.autopilotWinPercent()), length,
                    Percent(level.idleLossPercent()), winners.empty() ? "-" : Join(winners, " "),
                    Join(firstPass, " / "), std::to_string(level.timeouts)});
  }

  // Sized from the heading row, so no row may have more cells than it.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  std::string table;
  const auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) table += fmt::format("| {:<{}} ", cells[i], widths[i]);
    table += "|\n";
  };
  line(rows.front());
  // A row of dashes as wide as each column, which makes the output a Markdown table.
  std::vector<std::string> rule;
  rule.reserve(widths.size());
  for (std::size_t width : widths) rule.push_back(std::string(width, '-'));
  line(rule);
  for (std::size_t i = 1; i < rows.size(); ++i) line(rows[i]);

  for (const LevelBalance& level : levels)
    for (const RaceRecord& run : level.unplayed)
      table += fmt::format("no result: level {} seed {} {}: {}\n", run.race.level, run.race.seed,
                           PlayerName(run.race.player), run.problem);
  return table;
}

}  // namespace lb::game

// The search state's date and its settings in the profile.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "conn_doc.h"
#include "shell/profile.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

// Date sections whose state is saved although their windows are bound to
// one timetable.
constexpr int kArrDepDate = 4061, kZjrDate = 4085;
// String table ids of the profile's key names. Name() fetches the text, and reading and writing go
// through the same id, so an id changed on one side alone would lose the stored value.
constexpr int kUseSpecialDate = 4011, kDayType = 4010, kWeekDays = 4012;
constexpr int kExpandList = 4042, kViaType = 4109, kDirectConnection = 4031;
constexpr int kTypeMask = 4032, kDoFc = 4104, kFc = 4105;
constexpr int kMaxTime = 4027, kMinTime = 4028, kDefaultMinTime = 4041, kChangePenal = 4029,
              kChangeTypePenal = 4030, kUseBeds = 4091, kArcLengthFrom = 4111;

// Texts of day types and weekdays, per output language (+100 each).
constexpr int kHolidays = 505, kWorkingDays = 506, kNoRestriction = 507, kWholeWeek = 508,
              kDateFormat = 509, kNotGiven = 510, kMonday = 514;
// Read through ResInt() without the language offset that Text() adds, so these two do not follow
// the output language.
constexpr int kMonthFirst = 156, kFirstWeekday = 157;

// The range a stored value must lie in to be taken; a value a hand edited
// out of it leaves the default, so that the kernel does not refuse every
// search.
enum class Range {
  kChanges,
  kChangeTime,
  kPenalty,
  kWindow,
  kPercent,
  kMetres,
  kRetries,
  kFlag,
  kThree,
  kWalk,
  kWalkOrNone
};

// Both ends of a range are allowed. The kernel's own limits decide for what it checks, fixed
// bounds for flags, choices and walking values; kWalkOrNone differs from kWalk by admitting -1.
bool InRange(CONNPARMSLIMITS_REC const& limits, Range range, int value) {
  auto within = [value](int low, int high) { return value >= low && value <= high; };
  switch (range) {
    case Range::kChanges:
      return within(limits.max_changes_low, limits.max_changes_high);
    case Range::kChangeTime:
      return within(limits.change_time_low, limits.change_time_high);
    case Range::kPenalty:
      return within(limits.change_penalty_low, limits.change_penalty_high);
    case Range::kWindow:
      return within(limits.window_low, limits.window_high);
    case Range::kPercent:
      return within(limits.delta_percent_low, limits.delta_percent_high);
    case Range::kMetres:
      return within(limits.delta_metres_low, limits.delta_metres_high);
    case Range::kRetries:
      return within(0, limits.retries_high);
    case Range::kFlag:
      return within(0, 1);
    case Range::kThree:
      return within(0, 2);
    case Range::kWalk:
      return within(0, 120);
    case Range::kWalkOrNone:
      return within(-1, 120);
  }
  return false;
}

// The values of the parameter record that apply to every timetable, by
// profile name.
struct GlobalValue {
  int name_id;
  // A pointer to member lets one loop in ReadGlobalValues and one in WriteGlobalValues serve the
  // whole table; a new global setting needs just a row here.
  int CONNPARMS_REC::*field;
  Range range;
};
// arc_length_to has no row of its own: ReadGlobalValues sets it from arc_length_from.
constexpr GlobalValue kGlobalValues[] = {
    {4082, &CONNPARMS_REC::prefer_trains, Range::kFlag},
    {4099, &CONNPARMS_REC::arc_length, Range::kWalk},
    {4100, &CONNPARMS_REC::arc_length_city, Range::kWalk},
    {kArcLengthFrom, &CONNPARMS_REC::arc_length_from, Range::kWalkOrNone},
    {4112, &CONNPARMS_REC::limit_walk_arcs, Range::kFlag},
    {4113, &CONNPARMS_REC::low_floor_only, Range::kFlag},
    {4114, &CONNPARMS_REC::auto_strategy, Range::kFlag},
    {4019, &CONNPARMS_REC::max_changes, Range::kChanges},
    {4018, &CONNPARMS_REC::window_direct, Range::kWindow},
    {4020, &CONNPARMS_REC::window_changes, Range::kWindow},
    {4021, &CONNPARMS_REC::stops_in_via, Range::kFlag},
    {4022, &CONNPARMS_REC::delta_max_type, Range::kThree},
    {4023, &CONNPARMS_REC::delta_max_percent, Range::kPercent},
    {4024, &CONNPARMS_REC::delta_max_metres, Range::kMetres},
    {4025, &CONNPARMS_REC::retries_direct, Range::kRetries},
    {4026, &CONNPARMS_REC::retries_changes, Range::kRetries},
    {kUseBeds, &CONNPARMS_REC::use_beds, Range::kThree},
};

// Here the member is itself a pointer to an array indexed by timetable. It may be null, which both
// users of the table check before indexing.
struct TimetableValue {
  int name_id;
  int* CONNPARMS_REC::*array;
  Range range;
};
// The range test looks at one value at a time; that the minimum stays within the maximum is
// checked in ReadTimetableValues after the loop.
constexpr TimetableValue kTimetableValues[] = {
    {kMaxTime, &CONNPARMS_REC::max_change_times, Range::kChangeTime},
    {kMinTime, &CONNPARMS_REC::min_change_times, Range::kChangeTime},
    {kDefaultMinTime, &CONNPARMS_REC::default_min_times, Range::kFlag},
    {kChangePenal, &CONNPARMS_REC::change_penalties, Range::kPenalty},
};

std::string Name(int id) { return std::string(LoadResString(id)); }

int ResInt(int id) { return std::atoi(std::string(LoadResString(id)).c_str()); }

// The first `count` UTF-8 characters.
std::string Characters(std::string const& text, int count) {
  size_t end = 0;
  for (int n = 0; n < count && end < text.size(); ++n) {
    // Past the lead byte, then past its continuation bytes (binary 10xxxxxx), so the cut never
    // splits a letter: two characters of "Úterý" are three bytes.
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

// Counts the bytes that are not UTF-8 continuation bytes, which gives one per character.
int CharacterCount(std::string const& text) {
  int count = 0;
  for (char ch : text) count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return count;
}

// The runs of decimal digits of a text; anything else only separates them.
std::vector<long> Numbers(std::string const& text) {
  std::vector<long> numbers;
  for (size_t i = 0; i < text.size();) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    long value = 0;
    // Digits past the cap are consumed but not added. The largest result is 999999999, which fits
    // a 32-bit long, and an overlong run still counts as one number.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      if (value < 100000000) value = value * 10 + (text[i] - '0');
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace

// The texts of a language lie 100 ids after those of the one before: kMonday is 514 for language 0
// and 614 for language 1.
std::string CConnDoc::Text(int id, int language) const {
  return std::string(LoadResString(id + 100 * language));
}

// ---- Date ----

std::string CConnDoc::WeekdayText(int mask_bits, int language) const {
  // `single` ends up as the full name of the last day added, for the case where it is the only
  // one.
  std::string text, single;
  for (int i = 0; i < 7; ++i) {
    // The loop goes through the week in display order while the mask keeps Monday in bit 0. With
    // first_weekday_ 0 the first turn is Sunday, which is bit (0 + 6) % 7 = 6.
    int weekday = (first_weekday_ + i) % 7;  // 0 Sunday
    int bit = (weekday + 6) % 7;             // 0 Monday
    if (!(mask_bits >> bit & 1)) continue;
    single = Text(kMonday + bit, language);
    if (!text.empty()) text += ',';
    text += Characters(single, 2);
  }
  // Fewer than three characters means one abbreviation and no comma, so there is room for the full
  // name. Two days already make five characters, as in "Mo,Tu". An empty mask gives an empty text.
  return CharacterCount(text) < 3 ? single : text;
}

// With `result` the text describes the day of the last query, otherwise the day now set. The
// method is not const because it also tidies the state it formats.
std::string CConnDoc::FormatDateText(int language, bool result) {
  bool mode = result ? last_query_.day_type_mode : day_type_mode_;
  // References, so the corrections below reach the members themselves and not copies.
  int& type = result ? last_query_.day_type : day_type_;
  int& bits = result ? last_query_.weekday_mask : weekday_mask_;
  if (mode) {
    if (type == 0) return Text(kWorkingDays, language);
    if (type == 1) return Text(kHolidays, language);
    if (type == 3) return Text(kNoRestriction, language);
    // A type other than 0, 1 and 3 counts as chosen weekdays, including an odd value from the
    // profile, and the mask is cut to its seven day bits.
    type = 2;
    bits &= 0x7F;
    if (bits == 0x7F) return Text(kWholeWeek, language);
    if (bits == 0) return Text(kNotGiven, language);
    return WeekdayText(bits, language);
  }
  int day = result ? last_query_.date : date_;
  Dmy dmy = DayNumberToDmy(day);
  // kMonday starts a run of seven ids, so Sunday, 0, has to become offset 6.
  std::string weekday = Text(kMonday + (DayOfWeek(day) + 6) % 7, language);
  return FormatInserts(Text(kDateFormat, language), {dmy.day, dmy.month, dmy.year, weekday});
}

// Sets date_ to the day brought into the validity range but returns the day asked for, so a caller
// can tell that the two differ. A return of 0 means that empty text switched to day type 3, no
// restriction.
int CConnDoc::ParseDateText(std::string_view text, bool empty_allowed) {
  if (text.empty() && empty_allowed) {
    day_type_mode_ = true;
    day_type_ = 3;
    return 0;
  }
  // Up to three numbers; a run of more than two digits in the day or the
  // month goes on as the next number ("1203" is 12.3.).
  int numbers[3] = {};
  int count = 0;
  bool too_long = false;
  for (size_t i = 0; i < text.size() && count < 3;) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // Only the first two numbers are split, so the year keeps its digits: "010325" is read as 01,
    // 03 and 25.
    if (count < 2 && i - start > 2) i = start + 2;
    // Tested after the split, which leaves at most two digits in the day and month, so this can
    // only be set by a year of five digits or more.
    too_long |= i - start > 4;
    // At most six digits reach atoi, which keeps the conversion within int.
    numbers[count++] =
        std::atoi(std::string(text.substr(start, std::min<size_t>(i - start, 6))).c_str());
  }
  int today = Today();
  Dmy now = DayNumberToDmy(today);
  // Parts not typed come from today: "12" is the 12th of this month, and text without digits is
  // today.
  int day = count > 0 ? numbers[0] : now.day;
  int month = count > 1 ? numbers[1] : now.month;
  int year = count > 2 ? numbers[2] : now.year;
  // A lone number is a day in either order, so the swap needs two typed numbers.
  if (month_first_ && count >= 2) std::swap(day, month);
  if (count > 2 && year < 100) year = ExpandYear(year);
  int parsed = too_long ? 0 : DmyToDayNumber(day, month, year);
  // Day number 0 stands for no valid date; today takes its place.
  int asked = parsed ? parsed : today;
  date_ = ClampDate(asked);
  day_type_mode_ = false;
  return asked;
}

// The range runs from the earliest first day to the latest last day of the enabled timetables: 100
// to 200 and 150 to 300 give 100 to 300. A bound of 0 is open, as when none is enabled. Returns
// true when date_ had to move.
bool CConnDoc::UpdateValidityRange() {
  validity_start_ = validity_end_ = 0;
  for (int t = 0; t < TimetableCount(); ++t) {
    if (!IsEnabled(t)) continue;
    auto info = kernel().QoQoInfo(t);
    if (!info) {
      kernel().QoError();
      // A timetable without information is reported and adds nothing to the range.
      continue;
    }
    int first = DmyToDayNumber(info->first_day.day, info->first_day.month, info->first_day.year);
    int last = DmyToDayNumber(info->last_day.day, info->last_day.month, info->last_day.year);
    if (first && (!validity_start_ || first < validity_start_)) validity_start_ = first;
    if (last > validity_end_) validity_end_ = last;
  }
  int clamped = ClampDate(date_);
  if (clamped == date_) return false;
  date_ = clamped;
  return true;
}

int CConnDoc::ClampDate(int day) const {
  if (validity_start_ && day < validity_start_) return validity_start_;
  if (validity_end_ && day > validity_end_) return validity_end_;
  return day;
}

void CConnDoc::SetDate(int day) { date_ = ClampDate(day); }

void CConnDoc::SetToday() {
  day_type_mode_ = false;
  SetDate(Today());
}

// In day type mode the first step just goes back to the date as it was; the next one moves it.
void CConnDoc::StepDate(int days) {
  if (day_type_mode_)
    day_type_mode_ = false;
  else
    SetDate(date_ + days);
}

// Takes the numbering of the mask, where 0 is Monday, not that of first_weekday_, where 0 is
// Sunday.
void CConnDoc::SetWeekday(int weekday, bool on) {
  if (weekday < 0 || weekday > 6) return;
  int bit = 1 << weekday;
  weekday_mask_ = on ? weekday_mask_ | bit : weekday_mask_ & ~bit;
}

// Puts the four values back as given; unlike SetDate it does not bring the date into the validity
// range.
void CConnDoc::RestoreDay(int date, int day_type, int weekday_mask, bool day_type_mode) {
  date_ = date;
  day_type_ = day_type;
  weekday_mask_ = weekday_mask;
  day_type_mode_ = day_type_mode;
}

void CConnDoc::SetTimeNow() {
  // A clock supplied by the context takes precedence over the program's own.
  time_ = context_.minutes_now ? context_.minutes_now() : MinutesNow();
}

// In day type mode the three query numbers change meaning: the day carries the type, the month the
// weekday mask, and the year is 0.
int CConnDoc::GetQueryDay() const { return day_type_mode_ ? day_type_ : DayNumberToDmy(date_).day; }
int CConnDoc::GetQueryMonth() const {
  return day_type_mode_ ? weekday_mask_ : DayNumberToDmy(date_).month;
}
int CConnDoc::GetQueryYear() const { return day_type_mode_ ? 0 : DayNumberToDmy(date_).year; }

// ---- Profile ----

void CConnDoc::LoadDateSettings() {
  // The defaults depend on the section: kArrDepDate starts in day type mode without restriction,
  // the others with a plain date. Values missing from the profile leave these in place.
  bool arrdep = date_section_ == kArrDepDate;
  day_type_mode_ = arrdep;
  day_type_ = arrdep ? 3 : 0;
  // Bit 5 alone, which is Saturday.
  weekday_mask_ = 32;
  if (Profile const* profile = context_.profile; profile && date_section_) {
    std::string section = Name(date_section_);
    day_type_mode_ = profile->GetInt(section, Name(kUseSpecialDate), day_type_mode_) != 0;
    day_type_ = profile->GetInt(section, Name(kDayType), day_type_);
    weekday_mask_ = profile->GetInt(section, Name(kWeekDays), weekday_mask_);
  }
  month_first_ = ResInt(kMonthFirst) != 0;
  // The second modulo brings a negative resource value into 0 to 6: -1 becomes 6.
  first_weekday_ = ((ResInt(kFirstWeekday) % 7) + 7) % 7;
  // The range must be known before today is clamped to it.
  UpdateValidityRange();
  date_ = ClampDate(Today());
}

void CConnDoc::SaveDateSettings() {
  // The caller has checked that there is a profile and a date section. The date itself is not
  // stored, since LoadDateSettings starts from today.
  std::string section = Name(date_section_);
  Profile* profile = context_.profile;
  profile->WriteInt(section, Name(kUseSpecialDate), day_type_mode_ ? 1 : 0);
  profile->WriteInt(section, Name(kDayType), day_type_);
  profile->WriteInt(section, Name(kWeekDays), weekday_mask_);
}

void CConnDoc::ReadGlobalValues(std::string const& section) {
  Profile const& profile = *context_.profile;
  // When the context dictates the direct-only default, the stored value is neither read here nor
  // written in WriteGlobalValues.
  if (!context_.direct_default)
    direct_only_ = profile.GetInt(section, Name(kDirectConnection), direct_only_) != 0;
  CONNPARMS_REC& rec = parameters_.rec();
  CONNPARMSLIMITS_REC limits = kernel().QoGetConnectionParmsLimits();
  for (GlobalValue const& value : kGlobalValues) {
    // The current value serves as the default, so a name missing from the profile changes nothing.
    int stored = profile.GetInt(section, Name(value.name_id), rec.*value.field);
    if (InRange(limits, value.range, stored)) rec.*value.field = stored;
  }
  rec.arc_length_to = rec.arc_length_from;
}

void CConnDoc::WriteGlobalValues(std::string const& section) {
  Profile& profile = *context_.profile;
  if (!context_.direct_default) profile.WriteInt(section, Name(kDirectConnection), direct_only_);
  bool rail = HasRailTimetable();
  CONNPARMS_REC const& rec = parameters_.rec();
  for (GlobalValue const& value : kGlobalValues) {
    // Beds are a matter of rail timetables only.
    if (value.name_id == kUseBeds && !rail) continue;
    profile.WriteInt(section, Name(value.name_id), rec.*value.field);
  }
}

std::string CConnDoc::TimetableKey(int timetable) const {
  auto info = kernel().QoQoInfo(timetable);
  if (!info) {
    kernel().QoError();
    return {};
  }
  char id[16];
  // Padded with blanks to eight places, so id 0x1a2b becomes four blanks and "1a2b". Another
  // format would no longer find the keys already stored.
  std::snprintf(id, sizeof id, "%8x", static_cast<unsigned>(info->id));
  return Name(parameter_section_) + "\\" + std::to_string(info->kind) + "\\" +
         std::to_string(info->area) + "\\" + id;
}

std::string CConnDoc::TimetableKeyToRead(int timetable) const {
  std::string key = TimetableKey(timetable);
  if (key.empty()) return {};
  // Cuts off the id, the part after the last backslash, which leaves section, kind and area.
  std::string kind_and_area = key.substr(0, key.rfind('\\'));
  Profile const& profile = *context_.profile;
  if (!profile.ProfileKeyExists(kind_and_area)) return {};
  if (profile.ProfileKeyExists(key)) return key;
  // Settings of another timetable of the same kind and area stand in.
  std::string sibling = profile.GetGreatestSubkeyName(kind_and_area);
  return sibling.empty() ? std::string() : kind_and_area + "\\" + sibling;
}

void CConnDoc::ReadTimetableValues(int timetable, std::string const& key) {
  Profile const& profile = *context_.profile;
  CONNPARMS_REC& rec = parameters_.rec();
  CONNPARMSLIMITS_REC limits = kernel().QoGetConnectionParmsLimits();
  // The pair is kept so that it can be restored as a whole. If 3 and 60 were set and the profile
  // holds 10 and 5, each may be in range, yet 3 and 60 come back.
  bool times = rec.min_change_times && rec.max_change_times;
  int old_min = times ? rec.min_change_times[timetable] : 0;
  int old_max = times ? rec.max_change_times[timetable] : 0;
  for (TimetableValue const& value : kTimetableValues) {
    int* array = rec.*value.array;
    if (!array) continue;
    int stored = profile.GetInt(key, Name(value.name_id), array[timetable]);
    if (InRange(limits, value.range, stored)) array[timetable] = stored;
  }
  // A minimum above the maximum would make the kernel refuse the record.
  if (times && rec.min_change_times[timetable] > rec.max_change_times[timetable]) {
    rec.min_change_times[timetable] = old_min;
    rec.max_change_times[timetable] = old_max;
  }
  unsigned char** table = rec.penalty_tables ? rec.penalty_tables[timetable] : nullptr;
  if (!table || !kernel().QoChangeTypePenalSupported(timetable)) return;
  int n = kernel().QoTrTypeCount(timetable);
  std::vector<long> numbers = Numbers(profile.GetString(key, Name(kChangeTypePenal), ""));
  // A table of another size belongs to other train types.
  if (n <= 0 || numbers.size() != static_cast<size_t>(n) * n) return;
  // The numbers lie row by row: with three types, from 1 to 2 is number 1 * 3 + 2 = 5. A cell is
  // one byte, hence the cap at 255.
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to)
      table[from][to] = static_cast<unsigned char>(std::min<long>(numbers[from * n + to], 255));
}

void CConnDoc::WriteTimetableValues(int timetable, std::string const& key) {
  Profile& profile = *context_.profile;
  CONNPARMS_REC const& rec = parameters_.rec();
  for (TimetableValue const& value : kTimetableValues) {
    int const* array = rec.*value.array;
    if (array) profile.WriteInt(key, Name(value.name_id), array[timetable]);
  }
  unsigned char** table = rec.penalty_tables ? rec.penalty_tables[timetable] : nullptr;
  if (!table || !kernel().QoChangeTypePenalSupported(timetable)) return;
  int n = kernel().QoTrTypeCount(timetable);
  std::string text;
  // The same row order as in ReadTimetableValues, which relies on finding n * n numbers.
  for (int from = 0; from < n; ++from)
    for (int to = 0; to < n; ++to) {
      if (!text.empty()) text += ',';
      text += std::to_string(table[from][to]);
    }
  profile.WriteString(key, Name(kChangeTypePenal), text);
}

void CConnDoc::LoadParameters() {
  Profile const* profile = context_.profile;
  if (!profile || !parameter_section_) return;
  std::string section = Name(parameter_section_);
  // Without the section nothing has been saved, and the parameters stay as they are.
  if (!profile->ProfileKeyExists(section)) return;
  expand_list_ = profile->GetInt(section, Name(kExpandList), expand_list_);
  via_type_value_ = profile->GetInt(section, Name(kViaType), via_type_value_);
  // A document bound to a single timetable takes over type masks and fixed codes but leaves the
  // parameter record alone.
  bool over_all = !single_timetable_;
  // When the timetables are alike, the global values are kept under the first one's key instead of
  // the common section. SaveSettings makes the same choice, and the two must agree.
  bool alike = AllTimetablesAlike();
  if (over_all && !alike) ReadGlobalValues(section);
  for (int t = 0; t < TimetableCount(); ++t) {
    std::string key = TimetableKeyToRead(t);
    if (!key.empty()) {
      type_masks_[t] = static_cast<unsigned>(
          profile->GetInt(key, Name(kTypeMask), static_cast<int>(type_masks_[t])));
      if (over_all) {
        if (t == 0 && alike) ReadGlobalValues(key);
        ReadTimetableValues(t, key);
      }
      fixed_codes_on_[t] = profile->GetInt(key, Name(kDoFc), fixed_codes_on_[t]) != 0;
      std::string codes = profile->GetString(key, Name(kFc), "");
      // Base 16, as SaveSettings writes it; a missing text keeps the present codes.
      if (!codes.empty()) fixed_codes_[t] = std::strtoull(codes.c_str(), nullptr, 16);
    }
    // Runs even when no key was found, and after reading, so that codes taken from the profile are
    // dropped where the kernel reports none for the timetable.
    if (kernel().QoFCConn(t, nullptr) <= 0) {
      kernel().QoError();
      fixed_codes_on_[t] = 0;
      fixed_codes_[t] = 0;
    }
  }
}

void CConnDoc::SaveSettings() {
  Profile* profile = context_.profile;
  if (!profile) return;
  std::string section = parameter_section_ ? Name(parameter_section_) : std::string();
  bool over_all = !single_timetable_;
  if (settings_changed_ && parameter_section_) {
    bool alike = AllTimetablesAlike();
    if (over_all && !alike) WriteGlobalValues(section);
    for (int t = 0; t < TimetableCount(); ++t) {
      // Writing uses the timetable's own key, never a sibling's, so from the next load on its own
      // settings are found first.
      std::string key = TimetableKey(t);
      if (key.empty()) continue;
      profile->WriteInt(key, Name(kTypeMask), static_cast<int>(type_masks_[t]));
      if (over_all) {
        if (t == 0 && alike) WriteGlobalValues(key);
        WriteTimetableValues(t, key);
      }
      profile->WriteInt(key, Name(kDoFc), fixed_codes_on_[t]);
      char codes[24];
      // Sixteen hexadecimal digits and the terminator are the most a 64-bit value needs.
      std::snprintf(codes, sizeof codes, "%llx", static_cast<unsigned long long>(fixed_codes_[t]));
      profile->WriteString(key, Name(kFc), codes);
    }
  }
  if (date_section_ && (over_all || date_section_ == kArrDepDate || date_section_ == kZjrDate))
    SaveDateSettings();
  // This and the via type are compared with their loaded values and written even if
  // settings_changed_ is not set.
  if (parameter_section_ && expand_list_ != expand_list_loaded_)
    profile->WriteInt(section, Name(kExpandList), expand_list_);
  if (parameter_section_ && via_type_value_ != via_type_loaded_)
    profile->WriteInt(section, Name(kViaType), via_type_value_);
  // Histories are written only when they changed: one read from a hand-made
  // profile keeps whatever it had that did not parse.
  for (CHistory* history : {&from_history_, &to_history_, &via_history_})
    if (history->changed()) history->Save();
}

}  // namespace vemo

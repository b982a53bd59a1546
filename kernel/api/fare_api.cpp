// Fares of found connections: the current tables of the fare engine, and
// their older, shorter layouts.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Qo.h"
#include "api/search_instance.h"
#include "api/export_support.h"
#include "api/handle_check.h"
#include "api/kernel_context.h"
#include "fares/fare_engine.h"
#include "search/search_handle.h"
#include "text/text_convert.h"

using namespace qo;

// QoGetPriceExt2 hands out the engine's tables through a cast instead of copying them, so the
// public records and the engine's must agree in size and field offsets. A field changed on one
// side has to change on the other.
static_assert(sizeof(PRICEDESC_REC) == sizeof(PriceLine));
static_assert(sizeof(SECTION_REC) == sizeof(PriceSection));
static_assert(offsetof(PRICEDESC_REC, rule) == offsetof(PriceLine, Rule));
static_assert(offsetof(PRICEDESC_REC, measure) == offsetof(PriceLine, Measure));
static_assert(offsetof(PRICEDESC_REC, mark) == 237);
static_assert(offsetof(SECTION_REC, lines) == offsetof(PriceSection, Lines));
// The older records are filled field by field, so nothing ties them to the engine's types; their
// sizes are pinned because callers step through the arrays by them.
static_assert(sizeof(PRICEDESC1_REC) == 222);
static_assert(offsetof(PRICEDESC1_REC, measure) == 120);
static_assert(sizeof(SECTION1_REC) == 1352);

namespace {

// The price of a connection of a live handle into the kernel's tables;
// 2 with the kernel error set when the handle or the connection is wrong.
int PriceConnection(void* handle, int connection, int language, int option, int category) {
  ReleaseStaleCurrentHandle(TheSearch());
  FareTables& tables = Kernel().Fares.Tables;
  // Emptied ahead of the checks, so that a call refused below leaves zero counts and an empty cut
  // list instead of the previous connection's results. QoGetPriceExt2 and QoGetOpp read these
  // tables whatever the outcome.
  tables.TotalCount = tables.SectionCount = 0;
  tables.Cuts.clear();
  if (!api::KnownHandle(handle)) return FareNotPriced;
  // A null handle stands for the kernel's own current search.
  SearchHandle* h = handle ? static_cast<SearchHandle*>(handle) : &TheSearch().Handle;
  if (IsStaleHandle(TheSearch(), *h)) {
    SetKernelError(ErrConnListReleased);
    return FareNotPriced;
  }
  int index = FindConnectionIndex(*h, connection);
  if (index < 0) return FareNotPriced;
  Connection const& legs = h->Connections[static_cast<size_t>(index)];
  if (legs.empty()) return FareNotPriced;
  FareRequest request;
  // The travel day is the request's day moved by the first leg's departure day: 100 and 1 give
  // 101. The sum is formed in 32 bits and held within 1 to 65534 before it is narrowed to
  // DayNumber.
  int32_t day = static_cast<int32_t>(h->Request.Day) + legs.front().DepartureDay;
  request.TravelDay = static_cast<DayNumber>(std::clamp(day, 1, 0xFFFE));
  request.ByDayType = h->Request.ByDayType;
  request.DayType = h->Request.DayType;
  request.WeekdayMask = h->Request.WeekdayMask;
  request.Language = static_cast<char>(language);
  request.Variant = option;
  request.Category = category;
  int result = CalculateFare(Kernel().Loaded, legs, request, Kernel().Fares.Distances, tables);
  // The texts cross the interface in the caller's text mode, each within its
  // own field (a text that grows is cut at the field's end).
  auto convert = [](PriceLine& line) {
    ConvertTextOutMode(GetTextMode(), line.Text, sizeof line.Text);
    ConvertTextOutMode(GetTextMode(), line.Rule, sizeof line.Rule);
    ConvertTextOutMode(GetTextMode(), line.Measure, sizeof line.Measure);
  };
  // Conversion happens in place, once per pricing, so both the direct tables and the older copies
  // made from them carry text already in the caller's mode. Totals are converted up to their
  // count, sections with every line slot they have.
  for (int i = 0; i < tables.TotalCount; ++i) convert(tables.Totals[static_cast<size_t>(i)]);
  for (int i = 0; i < tables.SectionCount; ++i)
    for (PriceLine& line : tables.Sections[static_cast<size_t>(i)].Lines) convert(line);
  return result;
}

// Copies at most size - 1 bytes and zeroes the rest, so the result is terminated and keeps nothing
// of an earlier, longer text: 12 characters into a field of 10 leave 9 and a zero. The input may
// fill its field without a terminator, hence strnlen. The size must be at least 1, or size - 1
// wraps around.
void CutText(char* out, size_t size, char const* in, size_t inSize) {
  size_t n = strnlen(in, inSize);
  n = std::min(n, size - 1);
  std::memcpy(out, in, n);
  std::memset(out + n, 0, size - n);
}

// Numbers and marks carry over unchanged; the three texts are cut to the older fields. No text
// conversion belongs here, since PriceConnection has already done it.
void ToOldLine(PriceLine const& in, PRICEDESC1_REC& out) {
  out.price = in.Price;
  CutText(out.price_text, sizeof out.price_text, in.Text, sizeof in.Text);
  CutText(out.rule, sizeof out.rule, in.Rule, sizeof in.Rule);
  CutText(out.measure, sizeof out.measure, in.Measure, sizeof in.Measure);
  out.flag = in.Flag;
  out.mark = in.Mark;
}

// The exports' common course: every output cleared, the connection priced,
// then `publish` sets the outputs from the kernel's tables in the export's
// own layout.
template <class Line, class Section, class Publish>
int PriceForExport(void* handle, int connection, int language, int option, int category,
                   Line** lines, int* line_count, Section** sections, int* section_count,
                   Publish publish) {
  // Cleared before the guarded body runs, so a fault or exception while pricing still leaves the
  // caller with null pointers and zero counts. Any output pointer may be null and is then skipped.
  if (lines) *lines = nullptr;
  if (line_count) *line_count = 0;
  if (sections) *sections = nullptr;
  if (section_count) *section_count = 0;
  return api::GuardedExport<int>(FareNotPriced, [&] {
    int result = PriceConnection(handle, connection, language, option, category);
    // Called for a connection that was not priced too; the result is passed along so that each
    // layout can decide what to hand out then.
    publish(Kernel().Fares.Tables, result);
    return result;
  });
}

}  // namespace

extern "C" {

QO_API int QoGetPriceExt2(void* handle, int connection, int language, int option,
                          PRICEDESC_REC** lines, int* line_count, SECTION_REC** sections,
                          int* section_count, int category) {
  // The caller gets the engine's tables themselves, so the next pricing through any of these
  // exports overwrites what it reads. The pointers are set without regard to the counts; the
  // counts tell whether there is anything to read.
  return PriceForExport(handle, connection, language, option, category, lines, line_count, sections,
                        section_count, [&](FareTables& tables, int) {
                          if (lines)
                            *lines = reinterpret_cast<PRICEDESC_REC*>(tables.Totals.data());
                          if (line_count) *line_count = tables.TotalCount;
                          if (sections)
                            *sections = reinterpret_cast<SECTION_REC*>(tables.Sections.data());
                          if (section_count) *section_count = tables.SectionCount;
                        });
}

// Rewrites the engine's results in the older layout, in buffers that QoGetPrice shares by calling
// this export; a later priced call of either replaces them. Unlike in QoGetPriceExt2, a list
// pointer stays null when its count is zero or the connection was not priced.
QO_API int QoGetPriceExt(void* handle, int connection, int language, int option,
                         PRICEDESC1_REC** lines, int* line_count, SECTION1_REC** sections,
                         int* section_count, int category) {
  api::FareBuffers& old = Kernel().Buffers.Fares;
  return PriceForExport(handle, connection, language, option, category, lines, line_count, sections,
                        section_count, [&](FareTables const& tables, int result) {
                          if (result == FareNotPriced) return;
                          if (tables.TotalCount > 0 && lines) {
                            for (int i = 0; i < tables.TotalCount; ++i)
                              ToOldLine(tables.Totals[static_cast<size_t>(i)],
                                        old.GetPriceExtLines[static_cast<size_t>(i)]);
                            *lines = old.GetPriceExtLines.data();
                          }
                          // The counts are set even if the caller passed no pointer for the list
                          // itself, so it can ask for the number alone.
                          if (line_count) *line_count = tables.TotalCount;
                          if (tables.SectionCount > 0 && sections) {
                            for (int i = 0; i < tables.SectionCount; ++i) {
                              PriceSection const& in = tables.Sections[static_cast<size_t>(i)];
                              SECTION1_REC& out = old.GetPriceExtSections[static_cast<size_t>(i)];
                              // Only the lines in use are copied below, so without this the
                              // remaining slots would still show lines from an earlier call.
                              std::memset(&out, 0, sizeof out);
                              out.from_timetable = in.FromTimetable;
                              out.from_station = in.FromStation;
                              out.to_timetable = in.ToTimetable;
                              out.to_station = in.ToStation;
                              out.count = in.Count;
                              // The second bound keeps the copy inside the section's line array
                              // whatever the count says.
                              for (int k = 0; k < in.Count && k < kMaxSectionLines; ++k)
                                ToOldLine(in.Lines[k], out.lines[k]);
                            }
                            *sections = old.GetPriceExtSections.data();
                          }
                          if (section_count) *section_count = tables.SectionCount;
                        });
}

QO_API int QoGetPrice(void* handle, int connection, int language, int option,
                      PRICEDESC1_REC** lines, int* line_count, SECTION1_REC** sections,
                      int* section_count) {
  return QoGetPriceExt(handle, connection, language, option, lines, line_count, sections,
                       section_count, -1);
}

// Gives the cut list of the latest pricing, whichever export ran it, and returns its length; an
// empty list is handed out as null with 0. The pointer lasts until the next pricing, which clears
// the vector first, so read it before pricing another connection.
QO_API int QoGetOpp(const int** list) {
  if (list) *list = nullptr;
  return api::Export<int>(0, [&] {
    std::vector<int32_t> const& cuts = Kernel().Fares.Tables.Cuts;
    if (list) *list = cuts.empty() ? nullptr : cuts.data();
    return static_cast<int>(cuts.size());
  });
}

}  // extern "C"

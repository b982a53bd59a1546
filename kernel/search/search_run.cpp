#include "search/search_run.h"

#include "calendars/day_type_state.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/connection_cleanup.h"
#include "search/search_context.h"
#include "search/search_control.h"

namespace qo {
int64_t SearchClockNanoseconds() { return SearchControl::NowNanoseconds(); }

SearchDirection DirectionOf(SearchRequest const& request) {
  return request.ByDeparture ? SearchDirection::Forward : SearchDirection::Backward;
}

int RunSearchEngine(SearchContext& context, EngineCall const& call) {
  if (context.Engine) return context.Engine(context.Run, call);
  return DirectionOf(context.Run.Request) == SearchDirection::Forward
             ? SearchForward(context, call)
             : SearchBackward(context, call);
}

int RunWindow(SearchContext& context, EngineCall const& call, bool byDeparture, bool lastWindow) {
  SearchCounters& counters = context.Counters;
  ++counters.Windows;
  EngineCall window = call;
  window.LastWindow = lastWindow;
  RunSearchEngine(context, window);
  // A window that found nothing has nothing to clean up, and the clock is
  // not read for it: a reading takes about 30 ns on virtual CPUs, and a
  // search that ends at once (no train connects the ends) runs four such
  // windows in a microsecond or two.
  if (context.Run.Found.empty()) return 0;
  const int64_t clock = SearchClockNanoseconds();
  const int found = CleanUpConnectionList(context.Loaded, context.Run, byDeparture, lastWindow);
  counters.CleanUpNanoseconds += SearchClockNanoseconds() - clock;
  return found;
}

void RebaseConnectionDays(SearchContext& context) {
  if (context.Count() == 0) return;
  SearchRun& run = context.Run;
  DayTypeState const& first = DayTypesOf(*context.At(0));
  const int32_t shift = first.Filter.DayOffset - first.BaseDayOffset;
  if (shift != 0) {
    for (Connection& connection : run.Found) {
      for (ConnectionLeg& leg : connection) {
        leg.DepartureDay += shift;
        leg.ArrivalDay += shift;
      }
    }
  }
  for (TimetableRecord* t : context.Set) {
    DayTypeState& days = DayTypesOf(*t);
    days.Filter.DayOffset = days.BaseDayOffset;
  }
}

}  // namespace qo

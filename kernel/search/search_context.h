#pragma once
// Everything a connection search reads and writes besides the timetables'
// own records: the settings, the search in progress, the current handle,
// the progress and stop flag another thread watches, the counters, and the
// scratch memory kept from one search to the next. The exports hold the one
// instance (api/); everything in search/ gets it, or the part it needs, as
// a parameter. A test makes its own and needs no resets.
//
// The engines read the settings only through the run's copy, taken when a
// search starts (SearchRun::Settings): a search is a function of its
// request and that copy, and nothing a search does changes the settings a
// caller set.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "load/loaded_set.h"
#include "search/object_stations.h"
#include "search/search_control.h"
#include "search/search_corridor.h"
#include "search/search_handle.h"
#include "search/search_lower_bound.h"
#include "search/search_params.h"
#include "search/search_run.h"
#include "search/search_scratch.h"
#include "search/search_window_reach.h"

namespace qo {

struct SearchContext {
  // The loaded timetables belong to whoever loads them; a search only
  // reads them.
  explicit SearchContext(LoadedTimetables& loaded)
      : Loaded(loaded), Set(loaded.Set), Index(loaded.Index) {}
  SearchContext(SearchContext const&) = delete;
  SearchContext& operator=(SearchContext const&) = delete;

  LoadedTimetables& Loaded;
  std::vector<TimetableRecord*>& Set;
  SetIndex& Index;

  int Count() const { return Loaded.Count(); }
  TimetableRecord* At(int index) const { return Loaded.At(index); }
  int IndexOf(TimetableRecord const* record) const { return Loaded.IndexOf(record); }

  SearchSettings Settings;
  SearchRun Run;
  SearchHandle Handle;
  // Every stored search gets the next stamp, every connection found the
  // next ID: an ID names one connection for as long as the context lives,
  // also in handles a caller took out.
  uint32_t NextStamp = 1;
  int32_t NextConnectionId = 1;
  SearchControl Control;
  SearchCounters Counters;

  // What a test switches in the searches of this context; the program
  // never sets them, its searches run with the values below. A test sets
  // them on the context it searches (TheSearch(), or one of its own) and
  // puts them back.
  //
  // Replaces both engines.
  SearchEngineFunction Engine = nullptr;
  // The labels a pass makes before it looks for the lower bounds: 0 makes
  // every pass with a bound use them, SIZE_MAX makes a search without any
  // bound, not even one an earlier search kept, which is what the bounds
  // are checked against.
  size_t LabelsBeforeLowerBounds = kLabelsBeforeLowerBounds;
  // The labels a pass of a search makes before a later window is looked at
  // first, whether it may reach an end: 0 for every such window, SIZE_MAX
  // for none.
  size_t LabelsBeforeWindowReach = kLabelsBeforeWindowReach;
  // The stops per label of the search's largest pass the look at a window
  // after one that found nothing takes back before it gives up: SIZE_MAX
  // for as many as the look wants.
  size_t WindowLookStepsPerLabel = kWindowLookStepsPerLabel;
  // The stops per label of the first pass the look before a late pass over
  // a via point takes back where that pass ended no journey at an end.
  size_t ViaLateLookStepsWithoutEnds = 0;
  // The labels a round makes between its looks ahead from its own labels
  // (see LookAheadOfNextRound): 0 after every station, SIZE_MAX never.
  size_t LabelsBetweenLooksAhead = kLabelsBetweenLooksAhead;
  // Whether the boarding scans read each day's running events apart where
  // the timetable's state keeps them (RunningEventsOf); the answers with
  // and without are compared.
  bool RunningEventLists = true;
  // Whether a pass leaves the labels of journeys after its window that can
  // no longer beat one of it (SlackBound); the answers with and without
  // are compared.
  bool SlackBounds = true;
  // Whether a journey of the slack beaten where a late label could have
  // kept it asks for a late pass outside the search's last window too
  // (see EnginePass::NoteLateMayHelp); the answers with and without are
  // compared.
  bool LateForSlackToo = false;
  // Whether a window other than the search's last is searched where no
  // train leaves an origin within it, only within its slack (see
  // EnginePass::DepartsWithinWindow); the answers with and without are
  // compared.
  bool WindowsWithoutDeparture = false;

  // Memory kept between searches: the labels of the passes, the result
  // buffer the exports hand out (valid until the next search), and the
  // entries and stations of the place being expanded.
  LabelPool Labels;
  std::vector<uint8_t> Result;
  std::vector<PlaceEntry> PlaceEntries;
  std::vector<PlaceStation> Places;
  CorridorScratch Corridor;
  // While a search runs (SearchScratchHold): its passes keep the room they
  // took, and whether one has since ended.
  bool ScratchHeld = false;
  bool ScratchTaken = false;
};

// Holds the room the passes of one search take until the search ends, and
// then gives back what lies beyond the kept room. A search's windows, late
// passes and strategy passes each take about as much as the one before:
// given back after every pass, each faulted its pages in afresh, some 5%
// of a slow search's time in page faults alone.
class SearchScratchHold {
 public:
  explicit SearchScratchHold(SearchContext& context)
      : context_(context), outer_(context.ScratchHeld) {
    context.ScratchHeld = true;
  }
  SearchScratchHold(SearchScratchHold const&) = delete;
  SearchScratchHold& operator=(SearchScratchHold const&) = delete;
  ~SearchScratchHold() {
    if (outer_) return;
    context_.ScratchHeld = false;
    if (!context_.ScratchTaken) return;
    context_.ScratchTaken = false;
    // Clearing again costs nothing after the passes' own clearing, and a
    // pass an exception ended never cleared. Keeping the room is all that
    // is lost where this fails.
    try {
      ReleaseSpareScratch(context_.Labels, context_.Set);
    } catch (...) {
    }
  }

 private:
  SearchContext& context_;
  const bool outer_;
};

}  // namespace qo

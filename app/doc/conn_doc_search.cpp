// The search state's side of a connection search: the job taken from it
// and the outcome it takes back.
#include <utility>

#include "conn_doc.h"

namespace vemo {
namespace {

// The position in the document of the connection the kernel lists at
// `index` of the current search, -1 when the document lacks it.
int PositionOfKernelIndex(CConnDoc& doc, int index) {
  CONNHEAD_REC head;
  if (!doc.kernel().QoGetConnection(doc.handle, index, &head, nullptr)) {
    doc.kernel().QoError();
    return -1;
  }
  for (size_t i = 0; i < doc.connections.size(); ++i)
    if (doc.connections[i]->kept_from == 0 && doc.connections[i]->head.id == head.id)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

SearchJob CConnDoc::TakeSearchJob(SearchMode mode) {
  SearchJob job;
  job.mode = mode;
  job.handle = std::exchange(handle, nullptr);
  job.parameters = &parameters_.rec();
  job.enable_mask = enable_mask_;
  job.type_masks = type_masks_;
  job.fixed_codes_on = fixed_codes_on_;
  job.fixed_codes = fixed_codes_;
  job.object_stations = context_.object_stations;
  job.via_type = via_type_value_;
  switch (mode) {
    case SearchMode::kNew:
      job.from = from_;
      job.to = to_;
      job.via = via_;
      job.via_list = via_list_;
      job.time = time_;
      job.day = GetQueryDay();
      job.month = GetQueryMonth();
      job.year = GetQueryYear();
      job.by_departure = by_departure_;
      job.changes = direct_only_ ? 0 : 1;
      break;
    case SearchMode::kStrategy:
      job.from = result_from;
      job.to = result_to;
      job.via = result_via;
      job.via_list = result_via_list;
      job.time = result_time;
      job.day = GetResultDay();
      job.month = GetResultMonth();
      job.year = GetResultYear();
      job.by_departure = result_by_departure;
      // Through the chosen connection's changes; with the strategy on, back
      // without them.
      if (!change_strategy) {
        job.change_timetables = change_timetables_;
        job.change_lists = change_lists_;
        job.change_items = change_items_;
      }
      job.changes = !job.change_items.empty() || change_strategy ? 1 : 0;
      break;
    case SearchMode::kLater:
    case SearchMode::kEarlier:
      break;
  }
  return job;
}

bool CConnDoc::TakeSearchOutcome(SearchJob const& job, SearchOutcome const& outcome) {
  handle = outcome.handle;
  earlier_allowed_ = outcome.earlier_allowed != 0;
  later_allowed_ = outcome.later_allowed != 0;
  bool rebuilt = false;
  int found = outcome.found;
  if (found > 0 && !outcome.exception_code) {
    rebuilt = true;
    switch (job.mode) {
      case SearchMode::kNew:
        SnapshotQuery();
        result_from = from_;
        result_to = to_;
        result_via = via_;
        result_via_list = via_list_;
        change_strategy = false;
        result_direct_only = direct_only_;
        RebuildResults(job.from_text, job.to_text);
        selected_row_ = by_departure_ ? 0 : found - 1;
        break;
      case SearchMode::kLater:
      case SearchMode::kEarlier: {
        MergeResults(job.from_text, job.to_text);
        int at = PositionOfKernelIndex(*this, outcome.first_new);
        if (at >= 0) selected_row_ = at;
        break;
      }
      case SearchMode::kStrategy: {
        change_strategy = !change_strategy;
        MergeResults(job.from_text, job.to_text);
        int at = PositionOfKernelIndex(*this, result_by_departure ? 0 : found - 1);
        if (at >= 0) selected_row_ = at;
        if (job.reference_minute >= 0) {
          int count = static_cast<int>(connections.size());
          for (int k = 0; k < count; ++k) {
            int i = result_by_departure ? k : count - 1 - k;
            CConn const& conn = *connections[i];
            if (conn.kept_from == 0 && FirstDepartureMinute(conn) == job.reference_minute) {
              selected_row_ = i;
              break;
            }
          }
        }
        break;
      }
    }
  }
  // The list holds the kept connections too, whatever the kernel found.
  connection_count_ = static_cast<int>(connections.size());
  if (selected_row_ >= connection_count_) selected_row_ = connection_count_ - 1;
  if (selected_row_ < 0) selected_row_ = 0;
  return rebuilt;
}

}  // namespace vemo

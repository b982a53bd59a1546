// The search state's side of a connection search: the job taken from it
// and the outcome it takes back.
#include <utility>

#include "conn_doc.h"

namespace vemo {
namespace {

// The position in the document of the connection the kernel lists at
// `index` of the current search, -1 when the document lacks it.
int PositionOfKernelIndex(CConnDoc const& doc, int index) {
  CONNHEAD_REC head;
  if (!doc.kernel().QoGetConnection(doc.handle(), index, &head, nullptr)) {
    doc.kernel().QoError();
    return -1;
  }
  auto connections = doc.connections();
  for (size_t i = 0; i < connections.size(); ++i)
    if (connections[i]->kept_from == 0 && connections[i]->head.id == head.id)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

SearchJob CConnDoc::TakeSearchJob(SearchMode mode) {
  SearchJob job;
  job.mode = mode;
  job.handle = std::exchange(handle_, nullptr);
  job.parameters = &parameters_.rec();
  job.enable_mask = enable_mask_;
  job.type_masks = type_masks_;
  job.fixed_codes_on = fixed_codes_on_;
  job.fixed_codes = fixed_codes_;
  job.object_stations = context_.object_stations;
  job.via_type = via_type_value_;
  if (mode == SearchMode::kNew || mode == SearchMode::kStrategy) {
    LastQuery const query = mode == SearchMode::kNew ? CurrentQuery() : last_query_;
    job.from = query.from;
    job.to = query.to;
    job.via = query.via;
    job.via_list = query.via_list;
    job.time = query.time;
    job.day = query.day;
    job.month = query.month;
    job.year = query.year;
    job.by_departure = query.by_departure;
  }
  if (mode == SearchMode::kNew) job.changes = direct_only_ ? 0 : 1;
  if (mode == SearchMode::kStrategy) {
    // Through the chosen connection's changes; with the strategy on, back
    // without them.
    if (!change_strategy_) {
      job.change_timetables = change_timetables_;
      job.change_lists = change_lists_;
      job.change_items = change_items_;
    }
    job.changes = !job.change_items.empty() || change_strategy_ ? 1 : 0;
  }
  return job;
}

bool CConnDoc::TakeSearchOutcome(SearchJob const& job, SearchOutcome const& outcome) {
  handle_ = outcome.handle;
  earlier_allowed_ = outcome.earlier_allowed != 0;
  later_allowed_ = outcome.later_allowed != 0;
  bool rebuilt = false;
  int found = outcome.found;
  if (found > 0 && !outcome.exception_code) {
    rebuilt = true;
    switch (job.mode) {
      case SearchMode::kNew:
        SnapshotQuery();
        change_strategy_ = false;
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
        change_strategy_ = !change_strategy_;
        MergeResults(job.from_text, job.to_text);
        int at = PositionOfKernelIndex(*this, last_query_.by_departure ? 0 : found - 1);
        if (at >= 0) selected_row_ = at;
        if (job.reference_minute >= 0) {
          int count = connection_count();
          for (int k = 0; k < count; ++k) {
            int i = last_query_.by_departure ? k : count - 1 - k;
            CConn const& conn = *connections_[i];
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
  if (selected_row_ >= connection_count()) selected_row_ = connection_count() - 1;
  if (selected_row_ < 0) selected_row_ = 0;
  return rebuilt;
}

}  // namespace vemo

#pragma once
// The three lists of the stop-timetable pane: the stops of the chosen
// direction (the source list, which also holds the stop timetable of its
// selected stop), the departures of that stop by hour for one group of
// running days, and the validity, stop remarks and legend. The two
// followers ask the stop list on their own timers; each is refilled once
// per selected stop, and a change of the week-day tab refills the times
// list alone, at once.
#include <wx/listbase.h>
#include <wx/timer.h>

#include <functional>

#include "models/timetable/stop_timetable_model.h"
#include "windows/common/report_list.h"

namespace vemo {

class CListZJRT;
class CListZJRR;

// A one-shot timer that calls a function.
class FollowTimer : public wxTimer {
 public:
  explicit FollowTimer(std::function<void()> fired) : fired_(std::move(fired)) {}
  void Notify() override { fired_(); }

 private:
  std::function<void()> fired_;
};

class CListZJR : public CListCtr2 {
 public:
  CListZJR(wxWindow* parent, wxWindowID id, CConnDoc& doc);

  void SetupList();
  void SetFollowers(CListZJRT* times, CListZJRR* remarks);
  StopListModel& model() { return model_; }
  // The rows of the direction; the stop shown before (or a preset's)
  // selected.
  void SetDirection(CDirectionRec const& direction, int train, unsigned mask, bool week,
                    std::string const& line_name);
  // The rows of all three lists go.
  void DeleteAllRows();
  // Another week-day tab: the times list refills at once.
  void SelectGroup(int group);
  // Called when the rows or the selected stop changed (the frame's title).
  void set_title_notice(std::function<void()> notice) { title_notice_ = std::move(notice); }

 protected:
  bool IsStyledRow(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  void OnItemSelected(wxListEvent& event);

  CConnDoc& doc_;
  StopListModel model_;
  CListZJRT* times_ = nullptr;
  CListZJRR* remarks_ = nullptr;
  std::function<void()> title_notice_;
};

// The times list and the remarks list: refilled from the stop list.
class StopFollowerList : public CListCtr2 {
 public:
  void OnListSelChange(CListCtr2* source) override;
  // Asks the stop list now; refills when it answers.
  void Follow();
  virtual void Refill() = 0;
  int refills() const { return refills_; }

 protected:
  StopFollowerList(wxWindow* parent, wxWindowID id, CListZJR* stops, StopListModel::Follower kind,
                   int delay_ms);
  void OnListFocused() override;

  CListZJR* stops_;
  int refills_ = 0;

 private:
  StopListModel::Follower kind_;
  int delay_ms_;
  FollowTimer timer_;
};

class CListZJRT : public StopFollowerList {
 public:
  static constexpr int kDelayMs = 100;
  CListZJRT(wxWindow* parent, wxWindowID id, CListZJR* stops);
  void SetupList();
  void set_remarks(CListZJRR* remarks) { remarks_ = remarks; }
  // The hour of the minute is selected at the next refill.
  void set_preselect_minute(int minute) { preselect_minute_ = minute; }
  void Refill() override;

 protected:
  bool IsStyledRow(int row) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  CListZJRR* remarks_ = nullptr;
  int preselect_minute_ = -1;
};

class CListZJRR : public StopFollowerList {
 public:
  static constexpr int kDelayMs = 200;
  CListZJRR(wxWindow* parent, wxWindowID id, CListZJR* stops);
  void SetupList();
  void set_times(CListZJRT* times) { times_ = times; }
  void Refill() override;

 protected:
  bool IsStyledRow(int row) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  CListZJRT* times_ = nullptr;
};

}  // namespace vemo

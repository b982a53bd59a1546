#pragma once
// The calendar a document window keeps beside itself to choose the date of
// its query: a small modeless window with two tabs, "Datum" (a month grid)
// and "Den" (working days, holidays, chosen week days, no restriction). It
// edits the date fields of the window's search state directly and tells
// the window with events posted to it; the window asks it to show the
// state again with EVT_DATE_SYNC. What the grid computes is in
// doc/calendar_model.h.
#include <wx/dialog.h>

#include "doc/calendar_model.h"
#include "options_sheet.h"

class wxBookCtrlEvent;
class wxCheckBox;
class wxNotebook;
class wxRadioButton;

namespace vemo {

// Posted to the owner: the date, day type or mode changed.
wxDECLARE_EVENT(EVT_DATE_CHANGED, wxCommandEvent);
// Posted to the owner: the user accepted the date (Enter, a double-click).
wxDECLARE_EVENT(EVT_DATE_DONE, wxCommandEvent);
// Posted by the owner to the calendar: the state's date fields changed
// from outside.
wxDECLARE_EVENT(EVT_DATE_SYNC, wxCommandEvent);

// Control ids (the calendar's own numbers less 32000: wx takes none above
// 32766).
inline constexpr int kPreviousMonthId = 862, kTodayId = 863, kNextMonthId = 864, kGridId = 865,
                     kDateTabsId = 866;
// The kinds of days, then Monday .. Sunday.
inline constexpr int kWorkingDaysId = 870, kHolidaysId = 871, kWeekdaysId = 872,
                     kNoRestrictionId = 1093, kMondayId = 873;

class CDateFr;

// The month grid: 7 week days across, 6 weeks down.
class CDateLB : public wxWindow {
 public:
  CDateLB(wxWindow* parent, wxWindowID id, CDateFr* frame);
  bool AcceptsFocus() const override { return true; }

  // Clamps the day, makes it the state's date and shows its month.
  void SetDate(int day);
  // The grid's item at a point of the window, -1 for none; the rectangle
  // of an item.
  int ItemAt(wxPoint point) const;
  wxRect ItemRect(int item) const;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDClick(wxMouseEvent& event);
  wxSize Cell() const;

  CDateFr* frame_;
};

// "Datum": the previous and next month, today, the week days and the grid.
class CDateCl : public COptionsTab {
 public:
  CDateCl(wxWindow* parent, CDateFr* frame);
  CDateLB* grid() const { return grid_; }

 private:
  CDateFr* frame_;
  CDateLB* grid_;
};

// "Den": the kind of days, and the week days for "Dny v týdnu:".
class CDateSp : public COptionsTab {
 public:
  CDateSp(wxWindow* parent, CDateFr* frame);
  // The kind of days chosen: the radio, the check boxes' state and the
  // state's day type.
  void SetDayType(int day_type);
  // A check box was clicked: the week days into the state's mask.
  void SaveWeekdays();
  void FocusDayType();
  wxRadioButton* radio(int day_type) const { return radios_[day_type]; }
  wxCheckBox* weekday(int day) const { return weekdays_[day]; }

 private:
  void ShowWeekdays();

  CDateFr* frame_;
  wxRadioButton* radios_[4];
  wxCheckBox* weekdays_[7];
};

class CDateFr : public wxDialog {
 public:
  // Profile sections of the calendars' placement (string ids).
  static constexpr int kConnectionCalendar = 4015, kArrDepCalendar = 4062, kZjrCalendar = 4084;

  // Made at once, hidden unless its section says it was shown; `owner`
  // receives its events. With `date_only` there is no "Den" page.
  CDateFr(CConnDoc& doc, int section_id, wxWindow* owner, bool date_only);

  // Shows the page of the current tab and sets the day-type mode by it.
  void ShowSelectedPage();
  // Caption: the state's date text; tells the owner.
  void UpdateCaption();
  // "Window position" and "Visible" into its section.
  void SaveWindowState();

  CalendarModel& model() { return model_; }
  CConnDoc& doc() { return model_.doc(); }
  wxNotebook* tabs() const { return tabs_; }
  CDateCl* date_page() const { return date_page_; }
  CDateSp* day_page() const { return day_page_; }
  // Enter, a double-click: the owner is told, the window hides.
  void OnOK();

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnSync(wxCommandEvent& event);
  void RestorePlacement();
  void Post(wxEventType type);

  CalendarModel model_;
  int section_id_;
  wxWindow* owner_;
  wxNotebook* tabs_ = nullptr;
  CDateCl* date_page_ = nullptr;
  CDateSp* day_page_ = nullptr;
};

}  // namespace vemo

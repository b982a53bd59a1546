// The report list in virtual mode with 50,000 rows, as a board or the
// trains list shows them: the texts made once when the list is filled, the
// list handing out views of them for the rows it draws. Measured: opening
// (the row count set, the first row selected, the first page drawn) and a
// page down with the page drawn. Aim: under 10 ms per step. Needs a display
// (xvfb-run -a).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "windows/common/report_list.h"
#include "windows/common/wx_text.h"

namespace {

constexpr int kRows = 50000, kColumns = 6;

// The texts of every row, made once, in one pool.
class BoardRows : public vemo::CListCtr2 {
 public:
  explicit BoardRows(wxWindow* parent) : CListCtr2(parent, wxID_ANY, kVirtual) {
    const char* stations[] = {"Ashford  {b}", "Bexley",           "Carlton North {n} {b}",
                              "Dover Priory", "Exeter St Davids", "Folkestone Central"};
    for (int row = 0; row < kRows; ++row) {
      int minute = (row * 7) % 1440;
      std::string cells[kColumns] = {"«R " + std::to_string(2000 + row) + "»",
                                     stations[row % 6],
                                     std::to_string(minute / 60) + ":" +
                                         (minute % 60 < 10 ? "0" : "") +
                                         std::to_string(minute % 60),
                                     row % 3 ? "{b} X" : "",
                                     std::to_string(row % 500) + " km",
                                     row % 5 ? "" : "("};
      for (std::string const& cell : cells) {
        starts_.push_back(static_cast<int>(pool_.size()));
        pool_ += cell;
      }
    }
    starts_.push_back(static_cast<int>(pool_.size()));
  }

 protected:
  std::string_view OnGetItemText(int row, int column) const override {
    int cell = row * kColumns + column;
    return std::string_view(pool_).substr(starts_[cell], starts_[cell + 1] - starts_[cell]);
  }

 private:
  std::string pool_;
  std::vector<int> starts_;
};

struct Window {
  wxFrame* frame = nullptr;
  BoardRows* list = nullptr;
  wxBitmap page;
  Window() {
    frame = new wxFrame(nullptr, wxID_ANY, vemo::U8("Report list"));
    list = new BoardRows(frame);
    list->SetColumns(
        "<!  Vlak____________|<! Stanice________________|>__Odj._ |> Pozn._|>___km_|<__");
    frame->SetClientSize(900, 700);
    frame->Show();
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
    page = wxBitmap(900, 700);
  }
  ~Window() {
    frame->Destroy();
    wxTheApp->Yield(true);
  }
};

void BM_VirtualListOpen(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("needs a display (xvfb-run -a)");
    return;
  }
  Window window;
  wxMemoryDC dc(window.page);
  for (auto _ : state) {
    window.list->SetItemCount(0);
    window.list->SetItemCount(kRows);
    window.list->SelectItem(0, 0, true);
    window.list->DrawVisibleRows(dc);
  }
  state.counters["rows_per_page"] = window.list->GetCountPerPage();
}
BENCHMARK(BM_VirtualListOpen)->Unit(benchmark::kMillisecond);

void BM_VirtualListPageDown(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("needs a display (xvfb-run -a)");
    return;
  }
  Window window;
  window.list->SetItemCount(kRows);
  window.list->SelectItem(0, 0, true);
  wxMemoryDC dc(window.page);
  int page = window.list->GetCountPerPage();
  for (auto _ : state) {
    int top = window.list->GetTopItem() + page;
    if (top + page >= kRows) top = 0;
    window.list->ScrollToRow(top);
    window.list->SelectItem(top, 0, false);
    window.list->DrawVisibleRows(dc);
  }
}
BENCHMARK(BM_VirtualListPageDown)->Unit(benchmark::kMillisecond);

}  // namespace

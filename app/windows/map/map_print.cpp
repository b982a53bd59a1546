/*
 * Prints the map of a connection window through the shared print job. The dialog writes the
 * language and the printer into the engine's settings, the source supplies the connection's
 * heading, and a page addition draws the map once the body's end is known. Placing and drawing are
 * two separate calls joined by a small shared state. The drawing borrows the window's own view
 * model, refits it to the paper and afterwards gives it back its screen layout, so nothing else
 * may rely on the model's screen positions meanwhile.
 */
#include "map_print.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "doc/conn.h"
#include "doc/conn_doc.h"
#include "print/print_engine.h"
#include "print/print_template.h"
#include "windows/print/print_job_ui.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "windows/common/document_frame.h"
#include "windows/common/vemo_app.h"
#include "base/messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// The first text fills the printer field when there is no printer; the second number serves both
// as the message's id and as its text.
constexpr int kNoPrinterText = 261, kNoPrinter = 262;
// The printed route: pen width and stop dots.
constexpr int kRoutePenWidth = 3;
constexpr double kDotMm = 0.5;
// The frame around the printed map.
constexpr int kFramePen = 3;

}  // namespace

// ---- The dialog ----

CPrintDlgMap::CPrintDlgMap(wxWindow* parent, PrintSettings& settings, PrintDialogServices services)
    : wxDialog(parent, wxID_ANY, U8("Tisk mapy")),
      settings_(settings),
      services_(std::move(services)) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxFlexGridSizer(2, 4, 8);
  grid->Add(new wxStaticText(this, wxID_ANY, U8("&Jazyk:")), 0, wxALIGN_CENTRE_VERTICAL);
  wxArrayString languages;
  // The position in this list is the language number stored in the settings, so the order must not
  // change. A stored number outside 0 to 3 is clamped to fit.
  for (const char* name : {"česky", "anglicky", "německy", "slovensky"}) languages.Add(U8(name));
  language_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, languages);
  language_->SetSelection(std::clamp(settings_.language, 0, 3));
  grid->Add(language_, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, U8("Tiskárna:")), 0, wxALIGN_CENTRE_VERTICAL);
  printer_ =
      new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
  grid->Add(printer_, 1, wxEXPAND);
  column->Add(grid, 0, wxALL | wxEXPAND, 10);
  auto* edit = new wxButton(this, wxID_ANY, U8("&Upravit ..."));
  column->Add(edit, 0, wxLEFT | wxRIGHT, 10);
  auto* buttons = new wxStdDialogButtonSizer;
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, U8("Storno")));
  buttons->Realize();
  ok->SetDefault();
  column->Add(buttons, 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);
  ShowPrinter();
  edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (services_.print_setup) services_.print_setup(this);
    ShowPrinter();
  });
  // The event is not skipped, so wxDialog's own handling of OK doesn't run and the dialog stays
  // open when Apply returns false.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (Apply()) EndModal(wxID_OK);
      },
      wxID_OK);
}

// The name stays empty without a printer even though the field shows a text; Apply tests the name,
// not the field.
void CPrintDlgMap::ShowPrinter() {
  printer_name_ = services_.app_printer ? services_.app_printer() : std::string();
  printer_->SetValue(
      U8(printer_name_.empty() ? std::string(LoadResString(kNoPrinterText)) : printer_name_));
}

bool CPrintDlgMap::Apply() {
  if (printer_name_.empty()) {
    if (services_.messages)
      services_.messages->Box(kNoPrinter, std::string(LoadResString(kNoPrinter)),
                              MessageIcon::kExclamation);
    return false;
  }
  // A choice with nothing selected gives -1, which is stored as language 0.
  settings_.language = std::max(0, language_->GetSelection());
  settings_.printer_name = printer_name_;
  settings_.modified = true;
  return true;
}

// ---- The job ----

CConnDoc const& MapPrintSource::doc() const { return view_.doc(); }

// Lists each timetable of the legs once, in order of first use. The model's connection number must
// be a valid index into the document's list, as it isn't checked here or in Emit.
PrintJobSource::Job MapPrintSource::Prepare(CPrintParam const&) {
  Job job;
  MapViewModel const& model = view_.model();
  for (MapLeg const& leg : model.legs())
    if (std::find(job.timetables.begin(), job.timetables.end(), leg.rec.timetable) ==
        job.timetables.end())
      job.timetables.push_back(leg.rec.timetable);
  CConn const& conn = *view_.doc().connections()[static_cast<size_t>(model.connection())];
  // One category from each of three pairs: fare status 2, distance 120 and no day type give
  // categories 6, 3 and 1.
  job.level_bits = MakeCategoryBit(conn.fare_status != 2 ? 5 : 6) |
                   MakeCategoryBit(conn.head.distance > 0 ? 3 : 4) |
                   MakeCategoryBit(conn.by_day_type ? 2 : 1);
  // Matches the single step() call in Emit.
  job.steps = 1;
  job.always_drawn = true;
  return job;
}

void MapPrintSource::Emit(CPrintParam& engine, std::function<void()> const& step) {
  MapViewModel const& model = view_.model();
  CConn const& conn = *view_.doc().connections()[static_cast<size_t>(model.connection())];
  IMapHost* host = view_.host();
  engine.EmitHeader(host ? host->FromText() : conn.from_text, host ? host->ToText() : conn.to_text,
                    std::string(), std::string());
  int language = engine.settings().language;
  // A connection without legs takes day 0 instead of reading a first leg.
  int first_day = conn.legs.empty() ? 0 : conn.legs.front().leg.departure_day;
  engine.EmitSection(PrintTarget::kBody, CPrintParam::kConnHeader,
                     {conn.FormatLegDate(first_day, language), FormatDistance(conn.head.distance),
                      FormatDuration(conn.head.duration, true, language), conn.FormatFareText(true),
                      conn.FormatFareText(false), conn.FormatSummary(language, true),
                      conn.FormatSummary(language, false)});
  step();
}

// ---- The printout ----

namespace {

void PrintTheMap(wxDC& dc, PageGeometry const& geometry, MapPrintPlace const& place, CMapView& view,
                 int language) {
  // Device units per tenth of a millimetre: 254 tenths to the inch.
  int ppi_x = std::max(1, static_cast<int>(geometry.units_x * 254 + 0.5));
  int ppi_y = std::max(1, static_cast<int>(geometry.units_y * 254 + 0.5));
  // The place is in tenths of a millimetre, while the page's left and top are already device
  // units: at 600 dpi a place 500 tenths down starts 1181 units below the top.
  wxRect rect(geometry.left, geometry.top + static_cast<int>(place.top * geometry.units_y),
              static_cast<int>(geometry.width * geometry.units_x),
              static_cast<int>((place.bottom - place.top) * geometry.units_y));
  dc.SetPen(wxPen(*wxBLACK, kFramePen));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(rect);
  // Deflate shrinks rect itself too, so the frame has to be drawn before this. The map keeps 6
  // units away from the frame's line on each side.
  wxRect inside = rect.Deflate(2 * kFramePen);

  MapViewModel& model = view.model();
  // The screen's labels are in language 0, so printing in that language needs no rebuild here or
  // at the end.
  if (language != 0) model.BuildStationLabels(language);
  MapPaintStyle style;
  style.background = *wxWHITE;
  style.printing = true;
  style.route_pen_width = kRoutePenWidth;
  // Half a millimetre at 600 dpi is 11.8, rounded to 12 pixels; a coarse device still gets 1.
  style.dot_radius = std::max(1, static_cast<int>(kDotMm * ppi_x / 25.4 + 0.5));
  style.dpi = ppi_y;
  // Fonts in points on a device that may tell another resolution than it
  // draws in: their heights from the page's own units.
  style.station_font =
      wxFont(wxFontInfo(wxSize(0, static_cast<int>(10 * ppi_y / 72.0))).Family(wxFONTFAMILY_SWISS));
  style.town_font =
      wxFont(wxFontInfo(wxSize(0, static_cast<int>(8 * ppi_y / 72.0))).Family(wxFONTFAMILY_SWISS));
  model.ComputeView(inside.width, inside.height, DeviceMetrics::Of(0, 0, ppi_x));
  {
    // Set before the origin moves, because inside is measured from the old origin.
    wxDCClipper clip(dc, inside);
    // The map draws from (0, 0) of its rectangle.
    wxPoint origin = dc.GetDeviceOrigin();
    // The offset is added to the origin the device already has, converted from logical to device
    // units.
    dc.SetDeviceOrigin(origin.x + dc.LogicalToDeviceXRel(inside.x),
                       origin.y + dc.LogicalToDeviceYRel(inside.y));
    // Measures on the same device and in the same style the painter uses, so the label sizes agree
    // with the drawn text.
    WxLabelMeasurer measurer(dc, style);
    model.LayoutLabels(measurer);
    MapPainter painter(view.gis());
    painter.Paint(dc, model, style);
    dc.SetDeviceOrigin(origin.x, origin.y);
  }
  // The screen's labels and view again.
  if (language != 0) model.BuildStationLabels(0);
  view.Recompute();
}

}  // namespace

// Both callbacks share the state through a shared pointer, as they outlive this call. The view and
// the engine are held by reference and must outlive the addition.
PageAddition MapPageAddition(CMapView& view, CPrintParam const& engine) {
  struct State {
    MapPrintPlace place;
    int page = 0;  // the page the map goes on, from 0
  };
  auto state = std::make_shared<State>();
  PageAddition addition;
  addition.own_pages = [state](DrawnOutput const& output, double last_body_end) {
    PageGeometry const& geometry = output.geometry();
    state->place = PlaceMapOnPage(last_body_end, output.header_height(), output.footer_height(),
                                  geometry.height, geometry.scale);
    // With 2 pages printed, a map that fits goes on page 1, the last one counted from 0; otherwise
    // on page 2, and one extra page is asked for.
    state->page = output.page_count() - (state->place.next_page ? 0 : 1);
    return state->place.next_page ? 1 : 0;
  };
  // The language as the print dialog left it when the page is drawn.
  addition.draw = [state, &view, &engine](wxDC& dc, DrawnOutput const& output, int page, double) {
    if (page == state->page)
      PrintTheMap(dc, output.geometry(), state->place, view, engine.settings().language);
  };
  return addition;
}

// ---- The command ----

namespace {

class MapPrintJobUi : public WxPrintJobUi {
 public:
  MapPrintJobUi(DocumentFrame* frame, CPrintParam& engine, CMapView& view,
                PrintDialogServices services)
      : WxPrintJobUi(frame, engine, &view.doc(), std::move(services)), engine_(engine) {}

  bool ShowPrintDialog(PrintDialogFlags) override {
    CPrintDlgMap dialog(frame(), engine_.settings(), services());
    bool ok = dialog.ShowModal() == wxID_OK;
    // Repaints what the closed dialog uncovered at once, before the job goes on.
    if (frame()) frame()->Update();
    return ok;
  }

 private:
  CPrintParam& engine_;
};

}  // namespace

void PrintMap(CMapView& view, DocumentFrame* frame) {
  PrintMap(view, frame, App().print_engine(), ProgramDialogServices());
}

void PrintMap(CMapView& view, DocumentFrame* frame, CPrintParam& engine,
              PrintDialogServices services) {
  MapPrintSource source(view);
  MapPrintJobUi ui(frame, engine, view, std::move(services));
  // The addition must be in place before the job runs; the source and the dialogs live only for
  // this call.
  ui.page_addition = MapPageAddition(view, engine);
  RunPrintJob(engine, source, {}, ui);
}

}  // namespace vemo

// The map window on a display: the fixture connection drawn on the map
// (pixels sampled along a leg), zoom and pan by the mouse and the keys,
// the tooltip walking the route, the map following the result list, and
// the map printed into a PDF with the pages it needs.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/sizer.h>

#include <cups/cups.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "doc/conn.h"
#include "doc/conn_doc.h"
#include "map/map_fixture.h"
#include "windows/map/map_frame.h"
#include "windows/map/map_print.h"
#include "print/print_engine.h"
#include "print/ui/pdf_print.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "base/bound_kernel.h"
#include "windows/common/report_list.h"
#include "fakes/recording_messages.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr uint32_t kTramColour = 0x0000C0, kTrainColour = 0x00A000;  // 0x00BBGGRR

class RecordingHost : public IMapHost {
 public:
  void SelectConnection(int index) override { selected.push_back(index); }
  void SearchLater() override { ++later; }
  void SearchEarlier() override { ++earlier; }
  std::string FromText() const override { return "Castle Street"; }
  std::string ToText() const override { return "Dover Priory"; }
  void MapClosed() override { ++closed; }
  std::vector<int> selected;
  int later = 0, earlier = 0, closed = 0;
};

// A result list as the connection window's is one to its followers.
class ResultSource : public CListCtr2 {
 public:
  explicit ResultSource(wxWindow* parent) : CListCtr2(parent) {}
  int connection = 0;
  void GetSelTrain(CSelTrainRec* record) override {
    *record = CSelTrainRec{};
    record->valid = 1;
    record->whole_connection = 1;
    record->connection = connection;
  }
  void Changed() { NotifySelectionChanged(); }
};

class MapWindowTest : public test::MappedDocBed {
 protected:
  void SetUp() override {
    MappedDocBed::SetUp();
    frame_context_.profile = &profile_;
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    test::WaitForWindows();
    MappedDocBed::TearDown();
  }

  MapViewModel::Services Services() {
    MapViewModel::Services services;
    services.kernel = &kernel_;
    services.gis = &gis_;
    // Trams and trains in colours of their own.
    services.type_colour = [this](int timetable, int) {
      return timetable == city_ ? kTramColour : kTrainColour;
    };
    return services;
  }

  // The map window showing the first connection from Castle Street.
  CMapView* OpenMap(bool buffered = true) {
    Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25);
    frame_ = new CMapFrm(*doc_, &host_, Services(), frame_context_, buffered);
    frame_->SetClientSize(600, 400);
    frame_->Show();
    EXPECT_TRUE(test::WaitForWindows());
    CMapView* view = frame_->view();
    view->SetConnection(0);
    EXPECT_TRUE(test::WaitFor([view] { return view->model().geometry_ready(); }));
    return view;
  }

  FrameContext frame_context_;
  RecordingHost host_;
  CMapFrm* frame_ = nullptr;
};

// Whether a pixel near (x, y) leans to the colour (0x00BBGGRR) rather
// than the map's background: a line one pixel wide is smoothed into its
// neighbours.
bool ColourNear(wxImage const& image, int x, int y, uint32_t colour,
                uint32_t background = 0xE0F0E0) {
  auto distance = [&](int px, int py, uint32_t c) {
    return std::abs(image.GetRed(px, py) - static_cast<int>(c & 0xFF)) +
           std::abs(image.GetGreen(px, py) - static_cast<int>((c >> 8) & 0xFF)) +
           std::abs(image.GetBlue(px, py) - static_cast<int>((c >> 16) & 0xFF));
  };
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight()) continue;
      if (distance(px, py, colour) < distance(px, py, background) &&
          distance(px, py, background) > 60)
        return true;
    }
  return false;
}

// Samples along each leg's segments: a quarter, half and three quarters of
// the way between two stops.
void ExpectLegsDrawn(CMapView* view, wxImage const& image) {
  MapViewModel const& model = view->model();
  for (size_t l = 0; l < model.legs().size(); ++l) {
    MapLeg const& leg = model.legs()[l];
    for (size_t i = 0; i + 1 < leg.points.size(); ++i) {
      MapPoint a = model.ToScreen(leg.points[i]), b = model.ToScreen(leg.points[i + 1]);
      for (double t : {0.25, 0.5, 0.75}) {
        int x = a.x + static_cast<int>((b.x - a.x) * t),
            y = a.y + static_cast<int>((b.y - a.y) * t);
        EXPECT_TRUE(ColourNear(image, x, y, leg.colour))
            << "leg " << l << " segment " << i << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(MapWindowTest, TheConnectionIsDrawnOnTheMap) {
  CMapView* view = OpenMap();
  wxImage image = view->Picture().ConvertToImage();
  ExpectLegsDrawn(view, image);
  // Away from the route: the land area of the map's first layer, which
  // covers the whole window.
  EXPECT_EQ(image.GetRed(5, 380), 0xE0);
  EXPECT_EQ(image.GetGreen(5, 380), 0xF0);
  EXPECT_EQ(image.GetBlue(5, 380), 0xE0);
  EXPECT_EQ(frame_->GetTitle().utf8_string(), "Castle Street - Dover Priory - mapa");
  test::SaveScreenshot(frame_, "map_window");
  // North up: Hillside, the grey town south of the route, lies below the
  // rail legs' green.
  auto mean_y = [&](uint32_t colour) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (image.GetRed(x, y) == (colour & 0xFF) &&
            image.GetGreen(x, y) == ((colour >> 8) & 0xFF) &&
            image.GetBlue(x, y) == ((colour >> 16) & 0xFF))
          sum += y, ++count;
    return count ? sum / count : -1;
  };
  double town = mean_y(0x808080), route = mean_y(kTrainColour);
  ASSERT_GE(town, 0);
  ASSERT_GE(route, 0);
  EXPECT_GT(town, route + 20);

  // Drawn straight to the screen, the same picture.
  frame_->Destroy();
  frame_ = nullptr;
  test::WaitForWindows();
  view = OpenMap(false);
  ExpectLegsDrawn(view, view->Picture().ConvertToImage());
}

void Send(wxWindow* window, wxEvent& event) {
  event.SetEventObject(window);
  window->GetEventHandler()->ProcessEvent(event);
}

void Key(wxWindow* window, int code, bool ctrl = false) {
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = code;
  key.SetControlDown(ctrl);
  Send(window, key);
}

void Mouse(wxWindow* window, wxEventType type, wxPoint at, bool left_down = false) {
  wxMouseEvent mouse(type);
  mouse.SetPosition(at);
  mouse.SetLeftDown(left_down);
  Send(window, mouse);
}

void Command(wxWindow* window, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  Send(window, event);
}

TEST_F(MapWindowTest, ZoomAndPanByMouseAndKeys) {
  CMapView* view = OpenMap();
  MapViewModel const& model = view->model();
  int scale = model.scale();
  wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
  wheel.m_wheelRotation = -120;
  Send(view, wheel);
  EXPECT_LT(model.scale(), scale) << "the wheel towards the user zooms in";
  scale = model.scale();
  Key(view, WXK_NUMPAD_SUBTRACT);
  Key(view, WXK_NUMPAD_SUBTRACT);
  EXPECT_GT(model.scale(), scale);

  // In pan mode a drag takes the map with the mouse.
  Command(view, cmd::kPanMode);
  EXPECT_TRUE(view->pan_mode());
  MapRect before = model.visible();
  Mouse(view, wxEVT_LEFT_DOWN, {300, 200}, true);
  Mouse(view, wxEVT_MOTION, {250, 180}, true);
  Mouse(view, wxEVT_LEFT_UP, {250, 180});
  EXPECT_NEAR(model.visible().min_x - before.min_x, 50 / model.pixels_per_unit(),
              2 / model.pixels_per_unit());
  // Upright the window shows more than the map's height, which stays in
  // view whatever the drag.
  EXPECT_LE(model.visible().min_y, model.extent().min_y);
  EXPECT_GE(model.visible().max_y, model.extent().max_y);
  // Ctrl+Home: the whole route again.
  Key(view, WXK_HOME, true);
  MapRect const& box = model.box();
  EXPECT_TRUE(model.InVisible(box.min_x, box.min_y) && model.InVisible(box.max_x, box.max_y));
  // The picture follows: the legs where the model now draws them.
  ExpectLegsDrawn(view, view->Picture().ConvertToImage());
}

TEST_F(MapWindowTest, TheTooltipWalksTheRoute) {
  CMapView* view = OpenMap();
  Key(view, WXK_HOME);
  ASSERT_EQ(view->tip(), (RouteStop{0, 0}));
  EXPECT_EQ(view->tip_text(), "Castle Street 7:50\nTram 1  (1/3)");
  Key(view, WXK_RIGHT);
  EXPECT_EQ(view->tip(), (RouteStop{0, 1}));
  Key(view, WXK_END);
  EXPECT_EQ(view->tip(), (RouteStop{2, 1}));
  // Page Down on the last leg: its first stop.
  Key(view, WXK_PAGEDOWN);
  EXPECT_EQ(view->tip(), (RouteStop{2, 0}));
  // A click on the stop shown hides the tip; one on another stop moves it.
  MapPoint shown = view->model().StopScreen({2, 0});
  Mouse(view, wxEVT_LEFT_DOWN, {shown.x + 2, shown.y}, true);
  EXPECT_EQ(view->tip(), std::nullopt);
  MapPoint bexley = view->model().StopScreen({1, 1});
  Mouse(view, wxEVT_LEFT_DOWN, {bexley.x, bexley.y + 3}, true);
  EXPECT_EQ(view->tip(), (RouteStop{1, 1}));
  Key(view, WXK_ESCAPE);
  EXPECT_EQ(view->tip(), std::nullopt);
}

TEST_F(MapWindowTest, TheMapFollowsTheResultList) {
  CMapView* view = OpenMap();
  ASSERT_GE(doc_->connections().size(), 3u);
  auto* source = new ResultSource(frame_);
  source->AddFollower(view->follower());
  source->connection = 1;
  source->Changed();
  EXPECT_TRUE(test::WaitFor([view] { return view->model().connection() == 1; }));
  EXPECT_TRUE(view->model().geometry_ready());
  EXPECT_EQ(view->model().StatusText().rfind("Spojení 2 z ", 0), 0u);

  // Next and previous step through the list and move its selection; past
  // the end they ask for later (earlier) connections.
  Command(view, cmd::kNextConnection);
  EXPECT_EQ(view->model().connection(), 2);
  EXPECT_EQ(host_.selected, std::vector<int>{2});
  view->SetConnection(doc_->connection_count() - 1);
  Command(view, cmd::kNextConnection);
  EXPECT_EQ(host_.later, 1);
  view->SetConnection(0);
  Command(view, cmd::kPreviousConnection);
  EXPECT_EQ(host_.earlier, 1);
  source->RemoveFollower(view->follower());
}

TEST_F(MapWindowTest, TheMapChoiceForAConnectionOverTwoMaps) {
  // One map: no choice.
  CMapView* view = OpenMap();
  int choice = cmd::ToWxId(cmd::kMapChoice);
  EXPECT_EQ(frame_->toolbar()->FindById(choice), nullptr);
  frame_->Destroy();
  frame_ = nullptr;
  test::WaitForWindows();

  // The city's map under an id of its own.
  test::TempDir dir;
  Load({test::Compile(dir, "two_rail", test::MappedRailSource()),
        test::Compile(dir, "two_city", test::Replaced(test::MappedCitySource(), "id=5", "id=6"))});
  view = OpenMap();
  ASSERT_EQ(view->model().map_count(), 2);
  EXPECT_NE(frame_->toolbar()->FindById(choice), nullptr);
  // Also after the toolbar is made anew for its texts.
  wxCommandEvent texts(wxEVT_MENU, cmd::ToWxId(cmd::kToolbarTexts));
  frame_->GetEventHandler()->ProcessEvent(texts);
  EXPECT_TRUE(test::WaitFor([&] {
    return frame_->toolbar()->FindById(choice) &&
           frame_->toolbar()->FindById(cmd::ToWxId(cmd::kZoomIn));
  }));
  std::unique_ptr<wxMenu> menu = view->ContextMenu();
  EXPECT_NE(menu->FindItem(U8("Mapa")), wxNOT_FOUND);

  // The other map: only the legs on it, drawn where they are now.
  int other = 1 - view->model().current_map();
  Command(view, cmd::kMapChoiceBase + other);
  EXPECT_EQ(view->model().current_map(), other);
  wxImage image = view->Picture().ConvertToImage();
  MapViewModel const& model = view->model();
  for (size_t l = 0; l < model.legs().size(); ++l) {
    if (!model.OnCurrentMap(static_cast<int>(l))) continue;
    MapPoint a = model.ToScreen(model.legs()[l].points[0]);
    MapPoint b = model.ToScreen(model.legs()[l].points[1]);
    EXPECT_TRUE(ColourNear(image, (a.x + b.x) / 2, (a.y + b.y) / 2, model.legs()[l].colour)) << l;
  }
}

// Print is in the Soubor menu and on the toolbar, also after the toolbar
// is made anew for its texts, and offered while a map is shown.
TEST_F(MapWindowTest, PrintIsOfferedFromTheMenuAndTheToolbar) {
  CMapView* view = OpenMap();
  wxMenu* file = frame_->GetMenuBar()->GetMenu(0);
  EXPECT_EQ(frame_->GetMenuBar()->GetMenuLabelText(0), U8("Soubor"));
  wxMenuItem* item = file->FindItem(cmd::ToWxId(cmd::kPrint));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetItemLabelText(), U8("Tisk ..."));
  EXPECT_NE(frame_->toolbar()->FindById(cmd::ToWxId(cmd::kPrintFromToolbar)), nullptr);
  wxCommandEvent texts(wxEVT_MENU, cmd::ToWxId(cmd::kToolbarTexts));
  frame_->GetEventHandler()->ProcessEvent(texts);
  EXPECT_TRUE(test::WaitFor(
      [&] { return frame_->toolbar()->FindById(cmd::ToWxId(cmd::kPrintFromToolbar)) != nullptr; }));
  for (int command : {cmd::kPrint, cmd::kPrintFromToolbar}) {
    wxUpdateUIEvent update(cmd::ToWxId(command));
    view->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetEnabled()) << command;
  }
}

TEST_F(MapWindowTest, WhiteAndPanModeAreKeptInTheProfile) {
  CMapView* view = OpenMap();
  EXPECT_FALSE(view->white());
  Command(view, cmd::kWhiteMap);
  Command(view, cmd::kPanMode);
  EXPECT_EQ(view->background(), *wxWHITE);
  frame_->Destroy();
  frame_ = nullptr;
  test::WaitForWindows();
  EXPECT_EQ(profile_.GetInt("Map\\Window", "White", 0), 1);
  EXPECT_EQ(profile_.GetInt("Map\\Window", "MapMove", 0), 1);
  view = OpenMap();
  EXPECT_TRUE(view->white() && view->pan_mode());
}

TEST_F(MapWindowTest, ThePrintDialogWithoutAPrinterStaysOpen) {
  PrintSettings settings;
  test::RecordingMessages messages;
  std::string printer;
  PrintDialogServices services;
  services.messages = &messages;
  services.app_printer = [&printer] { return printer; };
  CPrintDlgMap dialog(nullptr, settings, services);
  EXPECT_EQ(dialog.printer()->GetValue().utf8_string(), "není výchozí tiskárna");
  dialog.language()->SetSelection(1);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(messages.boxes,
            std::vector<std::string>{
                "262: Tisk nelze realizovat, protože není instalovaná žádná tiskárna."});
  EXPECT_EQ(settings.language, 0);
  // A printer chosen in the setup: OK takes the language and the printer.
  printer = "rawcap";
  services.print_setup = [](wxWindow*) {};
  CPrintDlgMap chosen(nullptr, settings, services);
  chosen.language()->SetSelection(1);
  EXPECT_TRUE(chosen.Apply());
  EXPECT_EQ(settings.language, 1);
  EXPECT_EQ(settings.printer_name, "rawcap");
  EXPECT_TRUE(settings.modified);
}

class MapPrintTest : public MapWindowTest {
 protected:
  CPrintParam& Engine() {
    if (!engine_) {
      PrintServices services;
      services.kernel = &kernel_;
      services.messages = &messages_;
      services.program_folder = VEMO_PROGRAM_DIR;
      services.documents_folder = dir_ / "";
      services.program_version = "1.85.01";
      services.today = [] { return test::FixtureDay(); };
      engine_ = std::make_unique<CPrintParam>(services);
      engine_->settings().mode = kModeDrawn;
    }
    return *engine_;
  }
  // The map's job with `extra` more headings in its body, into a PDF.
  test::PdfContent Print(CMapView* view, int extra) {
    MapPrintSource source(*view);
    PrintJobSource::Job job = source.Prepare(Engine());
    EXPECT_TRUE(Engine().StartJob('C', *doc_, job.timetables, job.level_bits, job.title, false));
    source.Emit(Engine(), [] {});
    for (int i = 0; i < extra; ++i)
      Engine().EmitSection(PrintTarget::kBody, CPrintParam::kConnHeader,
                           {std::string("2.3.2026"), std::string("50 km")});
    JobPrintout printout(Engine(), "Vemo", MapPageAddition(*view, Engine()));
    std::string pdf = dir_ / "map.pdf";
    EXPECT_TRUE(test::PrintToPdf(printout, pdf));
    pages_ = printout.page_count();
    int body_pages = 0;
    {
      JobPrintout plain(Engine(), "Vemo");
      std::string other = dir_ / "plain.pdf";
      EXPECT_TRUE(test::PrintToPdf(plain, other));
      body_pages = plain.page_count();
    }
    next_page_ = pages_ > body_pages;
    Engine().EndJob(false);
    return test::ReadPdf(pdf);
  }

  test::RecordingMessages messages_;
  std::unique_ptr<CPrintParam> engine_;
  int pages_ = 0;
  bool next_page_ = false;
};

TEST_F(MapPrintTest, TheMapBelowTheHeadingInThePrintLanguage) {
  CMapView* view = OpenMap();
  Engine().settings().language = 1;
  test::PdfContent pdf = Print(view, 0);
  EXPECT_EQ(pdf.pages, 1);
  EXPECT_EQ(pages_, 1);
  EXPECT_FALSE(next_page_);
  EXPECT_NE(pdf.text.find("Castle Street dep. 7:50"), std::string::npos) << pdf.text;
  EXPECT_NE(pdf.text.find("Dover Priory arr. 9:20"), std::string::npos) << pdf.text;
  // The screen keeps its Czech labels and its own view.
  EXPECT_EQ(view->model().station_labels().front().text, "Castle Street odj. 7:50");
  ExpectLegsDrawn(view, view->Picture().ConvertToImage());
}

TEST_F(MapPrintTest, WithoutRoomTheMapTakesAPageOfItsOwn) {
  CMapView* view = OpenMap();
  // More and more headings until the last page has less than 20 mm left:
  // the map goes onto the next page, never drawn with a negative size.
  int extra = 0;
  test::PdfContent pdf;
  for (; extra < 200; ++extra) {
    pdf = Print(view, extra);
    if (next_page_) break;
  }
  ASSERT_TRUE(next_page_);
  EXPECT_EQ(pdf.pages, pages_);
  ASSERT_GE(pdf.page_texts.size(), 2u);
  // The labels only on the map's own page, which has the header too.
  std::string const& last = pdf.page_texts.back();
  EXPECT_NE(last.find("Castle Street odj. 7:50"), std::string::npos) << last;
  for (size_t p = 0; p + 1 < pdf.page_texts.size(); ++p)
    EXPECT_EQ(pdf.page_texts[p].find("odj. 7:50"), std::string::npos) << p;
}

// A word of a PDF page where poppler reads it, in points from the page's
// top left corner.
struct PdfWord {
  std::string text;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

std::vector<PdfWord> PdfWords(std::string const& path) {
  std::string html = test::CommandOutput("pdftotext -bbox -enc UTF-8 '" + path + "' - 2>&1");
  static const std::regex word(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
      "yMax=\"([-0-9.]+)\">([^<]*)</word>");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
    words.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                     std::stod((*it)[4])});
  return words;
}

PdfWord const* FindWord(std::vector<PdfWord> const& words, std::string const& text) {
  for (PdfWord const& word : words)
    if (word.text == text) return &word;
  return nullptr;
}

// How many pixels inside a word's box lean to a colour (0x00BBGGRR), on a
// page drawn at `dpi`.
int PixelsOfColour(wxImage const& image, PdfWord const& word, double dpi, uint32_t colour) {
  int count = 0;
  double k = dpi / 72;
  for (int y = static_cast<int>(word.y_min * k); y <= static_cast<int>(word.y_max * k); ++y)
    for (int x = static_cast<int>(word.x_min * k); x <= static_cast<int>(word.x_max * k); ++x)
      if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
          ColourNear(image, x, y, colour, 0xFFFFFF))
        ++count;
  return count;
}

// The fill colours (0x00BBGGRR) of the round shapes on a PDF's pages: the
// dots of the route and the towns, as poppler's SVG tells them.
std::vector<uint32_t> DotColours(std::string const& pdf, std::string const& svg) {
  test::CommandOutput("pdftocairo -svg '" + pdf + "' '" + svg + "' 2>&1");
  std::ifstream in(svg);
  std::string line;
  static const std::regex filled(
      "<path style=\"fill-rule:[a-z]+;fill:rgb\\(([0-9.]+)%,([0-9.]+)%,([0-9.]+)%\\);");
  std::vector<uint32_t> colours;
  std::smatch match;
  while (std::getline(in, line)) {
    // A circle is drawn in curves; the map's areas and lines are straight.
    if (!std::regex_search(line, match, filled) || line.find(" C ") == std::string::npos) continue;
    auto byte = [&](int i) {
      return static_cast<uint32_t>(std::lround(std::stod(match[i]) * 255 / 100));
    };
    colours.push_back(byte(1) | byte(2) << 8 | byte(3) << 16);
  }
  return colours;
}

// The map as the program prints it: through the system's printing to a
// queue of the print server (with_cupsd.sh's capture queue), read back
// from the PDF the queue received: north at the top, the labels there, and
// the stops and labels in their legs' colours.
TEST_F(MapPrintTest, PrintedThroughTheSystemAsOnTheScreen) {
  const char* capture = getenv("VEMO_CAPTURE_DIR");
  ASSERT_TRUE(capture && getenv("CUPS_SERVER")) << "run through with_cupsd.sh";
  CMapView* view = OpenMap();
  test::RecordingMessages messages;
  PrintDialogServices services;
  services.messages = &messages;
  services.app_printer = [] { return std::string("rawcap"); };
  // The map's dialog, then the system's printing, which shows nothing.
  test::expected_modal = [](wxDialog* dialog) {
    EXPECT_NE(dynamic_cast<CPrintDlgMap*>(dialog), nullptr);
    test::expected_modal = [](wxDialog*) { return wxID_NONE; };
    return wxID_OK;
  };
  PrintMap(*view, frame_, Engine(), services);
  EXPECT_EQ(messages.boxes, std::vector<std::string>{});
  auto jobs = [](int which) {
    cups_job_t* list = nullptr;
    int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, "rawcap", 0, which);
    cupsFreeJobs(count, list);
    return count;
  };
  ASSERT_TRUE(test::WaitFor(
      [&] { return jobs(CUPS_WHICHJOBS_ACTIVE) == 0 && jobs(CUPS_WHICHJOBS_COMPLETED) > 0; }));
  std::string pdf = dir_ / "printed.pdf";
  std::filesystem::copy_file(std::string(capture) + "/rawcap.prn", pdf);
  test::PdfContent content = test::ReadPdf(pdf);
  ASSERT_EQ(content.pages, 1);
  for (const char* label : {"Castle Street odj. 7:50", "Dover Priory příj. 9:20", "Hillside"})
    EXPECT_NE(content.text.find(label), std::string::npos) << label << "\n" << content.text;

  // North up: Dover Priory (8000) above Castle Street (3000), Hillside
  // (-10000) below both; west on the left.
  std::vector<PdfWord> words = PdfWords(pdf);
  PdfWord const* castle = nullptr;
  PdfWord const* dover = nullptr;
  // The heading names the places too: the map's labels are the lower ones.
  for (PdfWord const& word : words) {
    if (word.text == "Castle" && (!castle || word.y_min > castle->y_min)) castle = &word;
    if (word.text == "Dover" && (!dover || word.y_min > dover->y_min)) dover = &word;
  }
  PdfWord const* hillside = FindWord(words, "Hillside");
  ASSERT_TRUE(castle && dover && hillside);
  EXPECT_LT(dover->y_min, castle->y_min);
  EXPECT_LT(castle->y_min, hillside->y_min);
  EXPECT_LT(castle->x_min, dover->x_min);

  // The labels in their legs' colours, the route's stops too.
  constexpr double kDpi = 100;
  std::string png = dir_ / "printed";
  test::CommandOutput("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + png + "' 2>&1");
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxImage page(U8(png + ".png"), wxBITMAP_TYPE_PNG);
  ASSERT_TRUE(page.IsOk());
  EXPECT_GT(PixelsOfColour(page, *castle, kDpi, kTramColour), 5);
  EXPECT_GT(PixelsOfColour(page, *dover, kDpi, kTrainColour), 5);
  std::vector<uint32_t> dots = DotColours(pdf, dir_ / "printed.svg");
  std::map<uint32_t, int> expected;
  for (MapLeg const& leg : view->model().legs())
    expected[leg.colour] += static_cast<int>(leg.points.size());
  for (auto [colour, stops] : expected)
    EXPECT_EQ(std::count(dots.begin(), dots.end(), colour), stops) << std::hex << colour;

  // After the job the status line tells the connection again.
  EXPECT_EQ(FromWx(frame_->GetStatusBar()->GetStatusText(0)).rfind("Spojení 1 z ", 0), 0u);
}

}  // namespace
}  // namespace vemo

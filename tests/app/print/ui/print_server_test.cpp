// Printing as the user meets it, against the private print server that
// with_cupsd.sh starts (queues "rawcap", the default, and "second", whose
// jobs land in files): the print dialogs, their choices reaching the
// engine, and a drawn job through the system's printing arriving as a PDF.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "print/cups_print_server.h"
#include "print/fixture_jobs.h"
#include "print/ui/pdf_print.h"
#include "windows/print/print_dialogs.h"
#include "windows/print/print_job_ui.h"
#include "windows/common/app_printer.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo::test {
namespace {

// A window whose sections the fixture emits.
class FixtureSource : public PrintJobSource {
 public:
  FixtureSource(CConnDoc const& doc, int timetable, std::function<void()> emit)
      : doc_(doc), timetable_(timetable), emit_(std::move(emit)) {}
  char letter() const override { return 'C'; }
  CConnDoc const& doc() const override { return doc_; }
  bool IsEmpty() const override { return false; }
  Job Prepare(CPrintParam const&) override {
    return {{timetable_}, MakeCategoryBit(1) | MakeCategoryBit(3) | MakeCategoryBit(5), "", 1};
  }
  void Emit(CPrintParam&, std::function<void()> const& step) override {
    emit_();
    step();
  }

 private:
  CConnDoc const& doc_;
  int timetable_;
  std::function<void()> emit_;
};

class PrintServerTest : public FixtureJobBed {
 protected:
  void SetUp() override {
    const char* capture = getenv("VEMO_CAPTURE_DIR");
    // Never a system printer: without the private server there is no test.
    ASSERT_TRUE(capture && getenv("CUPS_SERVER")) << "run through with_cupsd.sh";
    capture_ = capture;
    FixtureJobBed::SetUp();
    cups_ = CreateCupsPrintServer();
    print_server_ = cups_.get();
    printer_ = std::make_unique<AppPrinter>(cups_.get());
    services_.messages = &messages_;
    services_.print_server = cups_.get();
    services_.app_printer = [this] { return printer_->Name(); };
  }

  void TearDown() override {
    if (dialog_) dialog_->Destroy();
    EXPECT_TRUE(WaitForWindows());
  }

  // The print dialog over nothing, shown as the user sees it.
  CPrintDlg& Dialog(PrintDialogFlags flags = {}) {
    dialog_ = new CPrintDlg(nullptr, Engine().settings(), doc_.get(), flags, services_);
    dialog_->Show();
    EXPECT_TRUE(WaitForWindows());
    return *dialog_;
  }

  static void Click(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) radio->SetValue(true);
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) event.SetInt(check->GetValue());
    control->GetEventHandler()->ProcessEvent(event);
  }
  void ClickButton(int id) {
    auto* button = wxDynamicCast(dialog_->FindWindow(id), wxButton);
    ASSERT_TRUE(button);
    Click(button, wxEVT_BUTTON);
  }
  static std::string Label(wxStaticText* text) { return FromWx(text->GetLabel()); }

  // Removes every queue of the private server.
  void RemoveQueues() {
    for (const char* queue : {"rawcap", "second"})
      ASSERT_EQ(system(("lpadmin -x " + std::string(queue)).c_str()), 0);
    ASSERT_TRUE(printer_->Name().empty());
  }

  // Until the queue has finished a job and holds none still to print, so
  // that a job the server has not taken yet is waited for too.
  bool QueueDone(const char* queue) {
    auto jobs = [queue](int which) {
      cups_job_t* list = nullptr;
      int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue, 0, which);
      cupsFreeJobs(count, list);
      return count;
    };
    return WaitFor(
        [&] { return jobs(CUPS_WHICHJOBS_ACTIVE) == 0 && jobs(CUPS_WHICHJOBS_COMPLETED) > 0; });
  }

  std::string capture_;
  std::unique_ptr<IPrintServer> cups_;
  std::unique_ptr<AppPrinter> printer_;
  PrintDialogServices services_;
  CPrintDlg* dialog_ = nullptr;
};

TEST_F(PrintServerTest, TheDialogsChoicesReachTheEngine) {
  services_.documents_folder = documents_ + "/";
  PrintSettings& settings = Engine().settings();
  settings.routes = false;
  CPrintDlg& dialog = Dialog();
  // The fixture's timetable has operators but no line remarks.
  EXPECT_TRUE(dialog.page1()->part(kPartOwner)->IsEnabled());
  EXPECT_FALSE(dialog.page1()->part(kPartLineRem)->IsEnabled());
  EXPECT_FALSE(dialog.page1()->part(kPartNoInt)->IsShown());
  EXPECT_EQ(Label(dialog.page2()->summary(0)), "Tiskárna: rawcap");

  // What to print: routes, in German.
  dialog.page1()->part(kPartRoutes)->SetValue(true);
  dialog.page1()->language()->SetSelection(2);
  // How: character mode on the second queue, Latin 2, no form feed.
  dialog.SelectTab(1);
  Click(dialog.page2()->mode(kModeCharacter), wxEVT_RADIOBUTTON);
  EXPECT_EQ(Label(dialog.page2()->summary(1)), "Kódování: bez diakritiky");
  EXPECT_FALSE(dialog.page2()->colours()->IsShown());
  expected_modal = [](wxDialog* shown) {
    auto* modes = dynamic_cast<CCharModePrintDlg*>(shown);
    EXPECT_TRUE(modes);
    if (!modes) return wxID_CANCEL;
    // Every queue, the default one chosen.
    EXPECT_EQ(modes->printers()->GetCount(), 2u);
    EXPECT_EQ(FromWx(modes->printers()->GetStringSelection()), "rawcap");
    modes->printers()->SetStringSelection(U8("second"));
    modes->encodings()->SetSelection(kCodeCp852);
    modes->form_feed()->SetValue(false);
    modes->OnOK();
    return wxID_OK;
  };
  dialog.page2()->OnEdit();
  EXPECT_FALSE(expected_modal);
  EXPECT_EQ(Label(dialog.page2()->summary(0)), "Tiskárna: second");
  EXPECT_EQ(Label(dialog.page2()->summary(1)), "Kódování: Latin 2 (CP 852)");
  // Nothing reaches the engine before "Použít".
  EXPECT_FALSE(settings.routes);
  ClickButton(kPrintApplyId);
  EXPECT_TRUE(settings.modified);
  EXPECT_TRUE(settings.routes);
  EXPECT_EQ(settings.language, 2);
  EXPECT_EQ(settings.mode, kModeCharacter);
  EXPECT_EQ(settings.printer_name, "second");
  EXPECT_EQ(settings.code, kCodeCp852);
  EXPECT_FALSE(settings.form_feed);
  EXPECT_EQ(settings.tab, 1);

  // To a file chosen in the file dialog: an HTML file offers colours and
  // opening it after the job; OK stores and closes.
  Click(dialog.page2()->mode(kModeFile), wxEVT_RADIOBUTTON);
  // The file named without a folder goes to the documents folder, where
  // the file dialog opens.
  dialog.page2()->choose_file = [this](std::string const& file, int kind,
                                       std::string const& folder) {
    EXPECT_EQ(file, "tisk.txt");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(folder, documents_ + "/");
    return std::string("/tmp/spojení.htm");
  };
  dialog.page2()->OnEdit();
  EXPECT_EQ(Label(dialog.page2()->summary(0)), "Soubor: /tmp/spojení.htm");
  EXPECT_EQ(Label(dialog.page2()->summary(1)), "Typ: dokument formátu HTML (*.htm)");
  EXPECT_TRUE(dialog.page2()->colours()->IsShown());
  EXPECT_TRUE(dialog.page2()->auto_open()->IsShown());
  dialog.page2()->colours()->SetValue(true);
  dialog.hide_from_toolbar()->SetValue(true);
  ClickButton(wxID_OK);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(settings.mode, kModeFile);
  EXPECT_EQ(settings.file, "/tmp/spojení.htm");
  EXPECT_TRUE(settings.colors);
  EXPECT_TRUE(settings.hide_from_toolbar);

  // The engine's next export goes to that file as HTML.
  Engine().settings().file = documents_ + "/spojení.htm";
  ASSERT_TRUE(StartFixture('C'));
  EXPECT_EQ(Engine().kind(), OutputKind::kHtm);
  Engine().EndJob(false);
}

// The stop timetable's first page is short; the second keeps room for the
// boxes that file output shows.
TEST_F(PrintServerTest, FileOutputsBoxesFitTheStopTimetablesDialog) {
  Engine().settings().mode = kModeDrawn;
  Engine().settings().file = "zjr.htm";
  CPrintDlg& dialog = Dialog({true, true});
  dialog.SelectTab(1);
  Click(dialog.page2()->mode(kModeFile), wxEVT_RADIOBUTTON);
  ASSERT_TRUE(WaitForWindows());
  CPrintDlg2* page = dialog.page2();
  for (wxCheckBox* box : {page->colours(), page->auto_open()}) {
    ASSERT_TRUE(box->IsShown());
    wxRect rect = box->GetRect();
    EXPECT_LE(rect.GetBottom(), page->GetClientSize().y) << FromWx(box->GetLabel());
    EXPECT_LE(rect.GetRight(), page->GetClientSize().x) << FromWx(box->GetLabel());
    EXPECT_GE(rect.GetHeight(), box->GetBestSize().y) << FromWx(box->GetLabel());
  }
}

TEST_F(PrintServerTest, ThePrinterSetupChoosesTheProgramsPrinter) {
  EXPECT_EQ(printer_->Name(), "rawcap");
  services_.print_setup = [this](wxWindow* parent) {
    CPrinterSetupDlg setup(parent, cups_.get(), printer_->Name());
    EXPECT_EQ(setup.printers()->GetCount(), 2u);
    EXPECT_EQ(setup.printer(), "rawcap");
    setup.printers()->SetSelection(setup.printers()->FindString(U8("second")));
    printer_->Choose(setup.printer());
  };
  CPrintDlg& dialog = Dialog();
  dialog.SelectTab(1);
  dialog.page2()->OnEdit();
  EXPECT_EQ(Label(dialog.page2()->summary(0)), "Tiskárna: second");
  EXPECT_EQ(printer_->Name(), "second");
  // A chosen queue that is gone gives way to the default one.
  ASSERT_EQ(system("lpadmin -x second"), 0);
  EXPECT_EQ(printer_->Name(), "rawcap");
}

TEST_F(PrintServerTest, WithoutAPrinterApplyAndOkStoreNothing) {
  // Also a printer chosen before counts only while the server has it.
  printer_->Choose("second");
  RemoveQueues();
  PrintSettings& settings = Engine().settings();
  settings.tab = 0;
  settings.date_rem = false;
  CPrintDlg& dialog = Dialog();
  EXPECT_EQ(Label(dialog.page2()->summary(0)), "není výchozí tiskárna");
  dialog.page1()->part(kPartDateRem)->SetValue(true);
  // Drawn: OK shows page 2 and the message, and the dialog stays.
  ClickButton(wxID_OK);
  EXPECT_TRUE(dialog.IsShown());
  EXPECT_EQ(dialog.tabs()->GetSelection(), 1);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0],
            "262: Tisk nelze realizovat, protože není instalovaná žádná "
            "tiskárna.");
  EXPECT_FALSE(settings.modified);
  EXPECT_FALSE(settings.date_rem);
  // Character mode offers no printers to choose from.
  Click(dialog.page2()->mode(kModeCharacter), wxEVT_RADIOBUTTON);
  dialog.page2()->OnEdit();
  ClickButton(kPrintApplyId);
  EXPECT_EQ(messages_.boxes.size(), 2u);
  EXPECT_FALSE(settings.modified);
  // A file needs no printer.
  Click(dialog.page2()->mode(kModeFile), wxEVT_RADIOBUTTON);
  ClickButton(wxID_OK);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_TRUE(settings.date_rem);
  EXPECT_EQ(settings.mode, kModeFile);

  // A drawn job without a printer tells so instead of waiting.
  settings.mode = kModeDrawn;
  ASSERT_TRUE(StartFixture('C'));
  Connections();
  PrintThroughSystem(Engine(), "Vemo", printer_->Name(), nullptr, messages_);
  Engine().EndJob(false);
  EXPECT_EQ(messages_.boxes.back().substr(0, 4), "262:");
}

TEST_F(PrintServerTest, CtrlPageKeysSwitchTheTabs) {
  Engine().settings().tab = 1;
  CPrintDlg& dialog = Dialog({true, true});
  // The stop timetable's parts only.
  EXPECT_TRUE(dialog.page1()->part(kPartNoInt)->IsShown());
  EXPECT_FALSE(dialog.page1()->part(kPartFromTo)->IsShown());
  EXPECT_EQ(dialog.tabs()->GetSelection(), 1);
  ASSERT_TRUE(FocusForKeys(dialog.tabs()));
  wxUIActionSimulator keys;
  keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return dialog.tabs()->GetSelection() == 0; }));
  keys.Char(WXK_TAB, wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return dialog.tabs()->GetSelection() == 1; }));
}

TEST_F(PrintServerTest, ADrawnJobArrivesAsPdf) {
  constexpr int kCopies = 25;
  Engine().settings().mode = kModeDrawn;
  FixtureSource source(*doc_, rail_, [this] { Connections(kCopies); });
  WxPrintJobUi ui(nullptr, Engine(), doc_.get(), services_);
  // The toolbar's print with the dialog set to stay away.
  Engine().settings().hide_from_toolbar = true;
  // The system's printing runs a dialog of wx's that shows nothing.
  expected_modal = [](wxDialog*) { return wxID_NONE; };
  RunPrintJob(Engine(), source, {false, true}, ui);
  EXPECT_TRUE(messages_.boxes.empty()) << messages_.boxes[0];
  ASSERT_TRUE(QueueDone("rawcap"));
  std::string pdf = dir_ / "captured.pdf";
  std::filesystem::copy_file(capture_ + "/rawcap.prn", pdf);
  PdfContent content = ReadPdf(pdf);
  // The pages the layout announced, each with its header and footer, and
  // every connection whole.
  EXPECT_GE(content.pages, 3);
  ASSERT_EQ(static_cast<int>(content.page_texts.size()), content.pages);
  for (std::string const& page : content.page_texts) {
    EXPECT_EQ(Occurrences(page, "Spojení: Praha hl.n. -> Žďár nad Sázavou"), 1) << page;
    EXPECT_EQ(Occurrences(page, "vytištěno 2.3.2026 7:05"), 1) << page;
  }
  EXPECT_EQ(Occurrences(content.text, "Doba jízdy: 4 hod 10 min"), kCopies);
  EXPECT_EQ(Occurrences(content.text, "Vůz <1. třídy> & {lůžka}"), kCopies);
  EXPECT_FALSE(Engine().job_open());
}

}  // namespace
}  // namespace vemo::test

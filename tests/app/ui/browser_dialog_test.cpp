/*
 * Loads pages from a loopback HTTP server into BrowserDialog and follows its title: first the
 * caption, then the page's own title, or an error text when the port refuses. Each page is written
 * before its server starts, and the checks wait after Show because the title changes only once
 * loading has got that far.
 */
#include "windows/common/browser_dialog.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <fstream>

#include "loopback_server.h"
#include "shell/kernel_api.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

using test::WaitFor;

TEST(BrowserDialog, LoopbackPageTitleAndRefusedPort) {
  test::TempDir site;
  std::ofstream(site / "page.htm") << "<html><head><title>Nabídka aktualizací</title>"
                                      "<meta charset=\"utf-8\"></head><body>x</body></html>";
  test::LoopbackServer server(test::kHttpServerScript, site.path());
  ASSERT_GT(server.port(), 0);
  std::string url = server.url("http") + "page.htm";
  {
    // The caption's leading asterisk is not part of the title shown, as the next check proves.
    BrowserDialog dialog(nullptr, nullptr, 4117, url, "*Zjištění aktualizace...", "chyba");
    EXPECT_EQ(FromWx(dialog.GetTitle()), "Zjištění aktualizace...");
    dialog.Show();
    EXPECT_TRUE(WaitFor([&] { return FromWx(dialog.GetTitle()) == "Nabídka aktualizací"; }))
        << FromWx(dialog.GetTitle());
  }
  {
    std::string shown;
    int refused = test::RefusedLoopbackPort();
    ASSERT_GT(refused, 0);
    BrowserDialog dialog(nullptr, nullptr, 4118,
                         "http://127.0.0.1:" + std::to_string(refused) + "/", "Informace Ek",
                         "Při pokusu o zobrazení došlo k chybě.");
    // Set before Show, so that the failure's message lands in shown, whenever the load fails.
    dialog.show_error = [&](std::string const& text) { shown = text; };
    dialog.Show();
    EXPECT_TRUE(WaitFor([&] { return dialog.title().failed(); }));
    EXPECT_EQ(shown, "Při pokusu o zobrazení došlo k chybě.");
    EXPECT_EQ(FromWx(dialog.GetTitle()), "CHYBA: stránku nelze zobrazit.");
  }
}

// A page that names no charset is read as windows-1250: its title comes out
// with the Czech letters that code page puts at those bytes.
TEST(BrowserDialog, PageWithoutCharsetIsWindows1250) {
  test::TempDir site;
  std::string title = "Žluťoučký kůň – Přípoje";
  std::ofstream(site / "page.htm")
      << Utf8ToCp1250("<html><head><title>" + title + "</title></head><body>x</body></html>");
  test::LoopbackServer server(test::kHttpServerScript, site.path());
  ASSERT_GT(server.port(), 0);
  BrowserDialog dialog(nullptr, nullptr, 4117, server.url("http") + "page.htm", "*Informace",
                       "chyba");
  dialog.Show();
  // Waits for any title but the caption, not for the right one, so a wrongly decoded title fails
  // at once in the comparison below, with both texts printed.
  EXPECT_TRUE(WaitFor([&] { return FromWx(dialog.GetTitle()) != "Informace"; }));
  EXPECT_EQ(FromWx(dialog.GetTitle()), title);
}

}  // namespace
}  // namespace vemo

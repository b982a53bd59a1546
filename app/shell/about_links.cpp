/*
 * Splits a "|"-separated string into the about box's links and tooltips, and picks logo or icon by
 * colour depth.
 */
#include "shell/about_links.h"

#include <cstdlib>

#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"

namespace vemo {

const char* const kAboutLinkData =
    "https://vemo.example.org/|https://jizdnirad.example.org/|"
    "odeslání zprávy poštou sítě internet|firemní stránky na síti internet|"
    "mailto:vemo@example.org?subject=Vemo%%20%1,%%20knihovna%%20%2"
    "&cc=jizdnirad@example.org";

AboutLinks MakeAboutLinks(std::string const& link_data, std::string const& program_version,
                          std::string const& kernel_version) {
  AboutLinks links;
  links.maker_url = GetField(link_data, 0);
  links.railway_url = GetField(link_data, 1);
  links.mail_tooltip = GetField(link_data, 2);
  links.web_tooltip = GetField(link_data, 3);
  // With versions 5.1 and 7.2 the subject becomes "Vemo%205.1,%20knihovna%207.2": each "%%20"
  // shrinks to the URL's own "%20".
  links.mail_url = FormatInserts(GetField(link_data, 4), {program_version, kernel_version});
  return links;
}

bool AboutShowsLogo(int bits_per_pixel) {
  // The limit is text in the string table; atoi gives 0 if it does not start with a number.
  return bits_per_pixel >= std::atoi(std::string(LoadResString(sid::kMinColourDepth)).c_str());
}

}  // namespace vemo

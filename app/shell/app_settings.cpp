/*
 * Carries settings between the profile, the AppSettings fields and the kernel. Load and Save
 * handle the general options, while the remark options have their own pair because the date limits
 * live in the kernel, not in a field that is saved. Reading marks_mode does not yet change the
 * kernel's marks; ApplyMarksMode does that as a separate step.
 */
#include "shell/app_settings.h"

#include "shell/string_table.h"

namespace vemo {
namespace {

// Ids of profile sections. The value ids are written as plain numbers in the loading and saving
// methods, so a changed id must be changed in both.
constexpr int kGlobal = 4057, kColors = 4059, kConnectionParameters = 4017, kRemarks = 4037;
constexpr const char* kUpdateServer = "Update server";
constexpr const char* kFormationServer = "Formation server";

// The flag's present value is handed in as the default, and any number but 0 reads as true.
void ReadFlag(Profile const& profile, int section, int value, bool* flag) {
  *flag = profile.GetProfileIntIds(section, value, *flag ? 1 : 0) != 0;
}

// The colour passes through int and back without loss: 0xFFFFFFFF travels as -1 and returns as
// 0xFFFFFFFF.
void ReadColour(Profile const& profile, int value, uint32_t* colour) {
  *colour =
      static_cast<uint32_t>(profile.GetProfileIntIds(kColors, value, static_cast<int>(*colour)));
}

}  // namespace

void AppSettings::Load(Profile const& profile) {
  ReadFlag(profile, kGlobal, 4046, &tooltips);
  ReadFlag(profile, kGlobal, 4058, &active_only);
  ReadFlag(profile, kGlobal, 4108, &low_deck);
  ReadFlag(profile, kGlobal, 4081, &hide_nodes);
  ReadFlag(profile, kGlobal, 4092, &expand_via);
  ReadColour(profile, 4060, &date_colour);
  ReadColour(profile, 4103, &opposite_route_colour);
  ReadColour(profile, 4107, &arrdep_colour);
  ReadColour(profile, 4115, &alt_line_colour);
  options_tab1 = profile.GetProfileIntIds(kConnectionParameters, 4071, options_tab1);
  options_tab2 = profile.GetProfileIntIds(kConnectionParameters, 4076, options_tab2);
  ReadFlag(profile, kGlobal, 4119, &auto_update);
  update_server = profile.GetProfileStringKeyText(kGlobal, kUpdateServer, update_server);
  formation_server = profile.GetProfileStringKeyText(kGlobal, kFormationServer, formation_server);
}

void AppSettings::Save(Profile& profile) const {
  profile.WriteProfileIntIds(kGlobal, 4046, tooltips);
  profile.WriteProfileIntIds(kGlobal, 4058, active_only);
  profile.WriteProfileIntIds(kGlobal, 4108, low_deck);
  profile.WriteProfileIntIds(kGlobal, 4081, hide_nodes);
  profile.WriteProfileIntIds(kGlobal, 4092, expand_via);
  profile.WriteProfileIntIds(kConnectionParameters, 4071, options_tab1);
  profile.WriteProfileIntIds(kConnectionParameters, 4076, options_tab2);
  profile.WriteProfileIntIds(kGlobal, 4119, auto_update);
  // Written back so that the user finds the values to fill in.
  profile.WriteProfileStringKeyText(kGlobal, kUpdateServer, update_server);
  profile.WriteProfileStringKeyText(kGlobal, kFormationServer, formation_server);
}

void AppSettings::LoadRemarksOptions(Profile const& profile, KernelApi const& kernel) {
  int base = 0, limit = 0, max_days = 0;
  kernel.QoGetDateRemOptions(&base, &limit, &max_days);
  // Taken before the profile is applied, so these remain the kernel's own values.
  date_remark_defaults = {base, limit, max_days};
  // Without a remarks section, the kernel's limits and marks_mode stay as they are.
  if (!profile.ProfileKeyExists(std::string(LoadResString(kRemarks)))) return;
  base = profile.GetProfileIntIds(kRemarks, 4038, base);
  limit = profile.GetProfileIntIds(kRemarks, 4039, limit);
  max_days = profile.GetProfileIntIds(kRemarks, 4040, max_days);
  kernel.QoSetDateRemOptions(base, limit, max_days);
  marks_mode = profile.GetProfileIntIds(kRemarks, 4043, marks_mode);
  // Mode 2 needs the symbol font and otherwise falls back to mode 1, so symbol_font must be set
  // before this call.
  if (!symbol_font && marks_mode == 2) marks_mode = 1;
}

// The limits are asked from the kernel at this moment, so changes made there since loading are
// saved too.
void AppSettings::SaveRemarksOptions(Profile& profile, KernelApi const& kernel) const {
  int base = 0, limit = 0, max_days = 0;
  kernel.QoGetDateRemOptions(&base, &limit, &max_days);
  profile.WriteProfileIntIds(kRemarks, 4038, base);
  profile.WriteProfileIntIds(kRemarks, 4039, limit);
  profile.WriteProfileIntIds(kRemarks, 4040, max_days);
  profile.WriteProfileIntIds(kRemarks, 4043, marks_mode);
}

void AppSettings::ApplyMarksMode(KernelApi const& kernel) const {
  // Named strings keep the c_str() pointers valid during the calls below.
  std::string open = kernel.ToKernel("«"), close = kernel.ToKernel("»");
  switch (marks_mode) {
    case 0:
      kernel.QoFCMarks("", "", "", "");
      break;
    case 1:
      kernel.QoFCMarks(open.c_str(), close.c_str(), nullptr, nullptr);
      break;
    case 2:
      kernel.QoFCMarks(open.c_str(), close.c_str(), "{", "}");
      break;
    // An unknown mode leaves the kernel's marks alone, whereas CPrintParam::RestoreMarks treats it
    // like mode 2.
    default:
      break;
  }
}

}  // namespace vemo

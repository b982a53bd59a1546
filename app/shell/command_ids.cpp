#include "shell/command_ids.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace vemo::cmd {
namespace {

struct Block {
  int command;
  int count;
};

// Every command the windows route; ranges as one block each.
constexpr Block kBlocks[] = {
    {kNewConnWindow, 1},
    {kArrDepWindow, 1},
    {kArrDepWindowAir, 1},
    {kTrainsWindow, 1},
    {kTrainsWindowAir, 1},
    {kZjrWindow, 1},
    {kObjectStations, 1},
    {kShownTimetable, 1},
    {kOptions, 1},
    {kOptionsChanged, 1},
    {kCalendar, 1},
    {kSearch, 1},
    {kReset, 1},
    {kShowAsDepartures, 1},
    {kWholeWeek, 1},
    {kDateRemarkOptions, 1},
    {kColourOptions, 1},
    {kMarksOptions, 1},
    {kToggleTooltips, 1},
    {kActiveOnly, 1},
    {kLowDeck, 1},
    {kHideNodes, 1},
    {kToolbar, 1},
    {kToolbarTexts, 1},
    {kInformation, 1},
    {kUpdateOffer, 1},
    {kAutoUpdate, 1},
    {kAbout, 1},
    {kExit, 1},
    {kHelp, 1},
    {kContextHelp, 1},
    {kArrivalsList, 1},
    {kDeparturesList, 1},
    {kZjrForSelection, 1},
    {kTrainFormation, 1},
    {kStationPage, 1},
    {kTownPage, 1},
    {kDirectOnly, 1},
    {kParameters, 1},
    {kMoreParameters, 1},
    {kMeans, 1},
    {kRegionDisplay, 1},
    {kPrint, 1},
    {kPrintFromToolbar, 1},
    {kCopy, 1},
    {kFind, 1},
    {kFindNext, 1},
    {kContextMenuKey, 1},
    {kPresets, 1},
    {kStorePreset, 1},
    {kClearPreset, 1},
    {kZoomIn, 1},
    {kZoomOut, 1},
    {kBasicView, 1},
    {kWhiteMap, 1},
    {kPanMode, 1},
    {kRedrawMap, 1},
    {kTipStart, 1},
    {kTipEnd, 1},
    {kMapChoice, 1},
    {kNextConnection, 1},
    {kPreviousConnection, 1},
    {conn::kStrategy, 1},
    {conn::kNoStrategy, 1},
    {conn::kSwap, 1},
    {conn::kDetailsOn, 1},
    {conn::kDetailsOff, 1},
    {conn::kChangesOn, 1},
    {conn::kChangesOff, 1},
    {conn::kMark, 1},
    {conn::kToggleDetails, 1},
    {conn::kFare, 1},
    {conn::kReturn, 1},
    {conn::kOnward, 1},
    {conn::kDepartures, 1},
    {conn::kMap, 1},
    {conn::kLock, 1},
    {conn::kDelete, 1},
    {conn::kViaPass, 1},
    {conn::kViaChange, 1},
    {conn::kViaToggle, 1},
    {conn::kChooseFrom, 3},
    {kResetItem, 1},
    {kShowTrain, 1},
    {kToggleArrDep, 1},
    {kToggleArrDepAir, 1},
    {kShowAsZjr, 1},
    {kNextLine, 1},
    {kPreviousLine, 1},
    {kTimetableInfoBase, kRangeSize},
    {kSettingsTimetableBase, kRangeSize},
    {kArrDepForTimetableBase, kRangeSize},
    {kTrainsForTimetableBase, kRangeSize},
    {kChangeStationBase, kRangeSize},
    {kConnTimetableBase, kRangeSize},
    {kZjrForTimetableBase, kRangeSize},
    {kInfoPageBase, kRangeSize},
    {kMapChoiceBase, kRangeSize},
};

constexpr std::array<int, std::size(kBlocks) + 1> MakeStarts() {
  std::array<int, std::size(kBlocks) + 1> starts{};
  starts[0] = kFirstWxId;
  for (std::size_t i = 0; i < std::size(kBlocks); ++i) starts[i + 1] = starts[i] + kBlocks[i].count;
  return starts;
}

constexpr auto kStarts = MakeStarts();
static_assert(kStarts.back() < 0x7FFF, "wx ids must stay below 0x7FFF");

}  // namespace

int ToWxId(int command) {
  for (std::size_t i = 0; i < std::size(kBlocks); ++i)
    if (command >= kBlocks[i].command && command < kBlocks[i].command + kBlocks[i].count)
      return kStarts[i] + (command - kBlocks[i].command);
  return 0;
}

int FromWxId(int wx_id) {
  for (std::size_t i = 0; i < std::size(kBlocks); ++i)
    if (wx_id >= kStarts[i] && wx_id < kStarts[i + 1])
      return kBlocks[i].command + (wx_id - kStarts[i]);
  return 0;
}

int WxIdEnd() { return kStarts.back(); }

}  // namespace vemo::cmd

#pragma once
// The program's commands by their own numbers, and the one table that maps
// them to window ids. The numbers are above what wx accepts as an id
// (< 0x7FFF), so each command, and each per-timetable range as a whole, gets
// a contiguous block of wx ids above wx's reserved ones: a range stays a
// range (wx id of base + i is the base's wx id + i).
namespace vemo::cmd {

inline constexpr int kNewConnWindow = 32814;
inline constexpr int kArrDepWindow = 32801, kArrDepWindowAir = 32928;
inline constexpr int kTrainsWindow = 32813, kTrainsWindowAir = 32929;
inline constexpr int kZjrWindow = 32861;
// The stations of the place in a form's focused input (object settings).
inline constexpr int kObjectStations = 32849;
inline constexpr int kRegionDisplay = 32853;
// The presets: the dialog (F10), and a slot's store and clear.
inline constexpr int kPresets = 32812, kStorePreset = 32846, kClearPreset = 32847;
inline constexpr int kPrint = 32788, kCopy = 32953, kFind = 32820, kFindNext = 32821;
// The toolbar's print button: the print dialog may be set to stay away.
inline constexpr int kPrintFromToolbar = 32857;
// The context-menu key and Shift+F10, sent to the focused window.
inline constexpr int kContextMenuKey = 39001;
inline constexpr int kShownTimetable = 32818;
inline constexpr int kOptions = 32807, kOptionsChanged = 32825;
inline constexpr int kCalendar = 32800;
// A window's search, its reset to the starting state; the stop
// timetable's board of the selected stop and its week mode.
inline constexpr int kSearch = 32803, kReset = 32795, kShowAsDepartures = 32855, kWholeWeek = 32865;
// The program-wide options: the wording of running days, the colours, the
// marks in remarks.
inline constexpr int kDateRemarkOptions = 32810, kColourOptions = 32811, kMarksOptions = 32957;
inline constexpr int kToggleTooltips = 32816, kActiveOnly = 32819, kLowDeck = 32962,
                     kHideNodes = 32848;
inline constexpr int kToolbar = 59392, kToolbarTexts = 32844;
inline constexpr int kInformation = 32974, kUpdateOffer = 32925, kAutoUpdate = 32975;
inline constexpr int kAbout = 57664, kExit = 57665, kHelp = 57670, kContextHelp = 57669;
inline constexpr int kArrivalsList = 32832, kDeparturesList = 32833, kZjrForSelection = 32859;
// The pages about the information target (a train, a station, a town).
inline constexpr int kTrainFormation = 32918, kStationPage = 32919, kTownPage = 32920;
// The connection window's options and its pages, reached from the panes.
inline constexpr int kDirectOnly = 32785, kParameters = 32850, kMoreParameters = 32851,
                     kMeans = 32852;
// The map window: zoom, the basic view, the white background, pan mode, a
// redraw, the tooltip at the route's ends, the map choice, and the next and
// previous connection.
inline constexpr int kZoomIn = 32967, kZoomOut = 32968, kBasicView = 32966;
inline constexpr int kWhiteMap = 32944, kPanMode = 32971, kRedrawMap = 32952;
inline constexpr int kTipStart = 32945, kTipEnd = 32946, kMapChoice = 32951;
inline constexpr int kNextConnection = 32804, kPreviousConnection = 32805;
// The maps of a connection: base + map index.
inline constexpr int kMapChoiceBase = 40800;

// The connection window's commands.
namespace conn {
// Search, reset and the later and earlier connections share their numbers
// with the timetable windows' and the map's.
inline constexpr int kSearch = cmd::kSearch, kLater = kNextConnection,
                     kEarlier = kPreviousConnection, kResetAll = kReset;
inline constexpr int kStrategy = 32882, kNoStrategy = 32883, kSwap = 32793, kDetailsOn = 32809,
                     kDetailsOff = 32808, kChangesOn = 32806, kChangesOff = 32798, kMark = 32797,
                     kToggleDetails = 32845, kFare = 32860, kReturn = 32836, kOnward = 32837,
                     kLock = 32959, kDelete = 32961, kViaPass = 32963, kViaChange = 32964,
                     kViaToggle = 32965, kChooseFrom = 32790, kChooseTo = 32791, kChooseVia = 32792;
// The selected leg's station board; its train and stop timetable take the
// timetable windows' numbers (kShowTrain, kZjrForSelection).
inline constexpr int kDepartures = 32835;
// The window's map of the selected connection.
inline constexpr int kMap = 32939;
}  // namespace conn
// The forms and lists of the timetable windows.
inline constexpr int kResetItem = 32796;
inline constexpr int kShowTrain = 32834, kToggleArrDep = 32840, kToggleArrDepAir = 32936;
inline constexpr int kShowAsZjr = 32858, kNextLine = 32866, kPreviousLine = 32867;

// Per-timetable ranges: base + timetable index (at most 99); the change
// station range counts the stations offered for a change.
inline constexpr int kTimetableInfoBase = 40000;
inline constexpr int kSettingsTimetableBase = 40100;
inline constexpr int kArrDepForTimetableBase = 40200;
inline constexpr int kTrainsForTimetableBase = 40300;
inline constexpr int kChangeStationBase = 40400;
inline constexpr int kConnTimetableBase = 40500;
inline constexpr int kZjrForTimetableBase = 40600;
inline constexpr int kInfoPageBase = 40700;
inline constexpr int kRangeSize = 100;

// The first wx id the table hands out: above wxID_HIGHEST (5999).
inline constexpr int kFirstWxId = 6000;

// 0 for a command the table does not know.
int ToWxId(int command);
int FromWxId(int wx_id);
// One past the last wx id handed out.
int WxIdEnd();

}  // namespace vemo::cmd

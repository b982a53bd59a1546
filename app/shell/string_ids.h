#pragma once
// Names for the ids of the string table that the program reads by id (the
// texts themselves are in strings.inc). Ids keep their numbers: the output
// texts of a language are found by adding 100 per language to them.
namespace vemo::sid {

constexpr int kKernelLibrary = 130;  // the kernel's file name
constexpr int kRequiredKernelVersion = 131;
constexpr int kSplashDescription = 132;  // picture|x|y|width|height|r|g|b
constexpr int kMinColourDepth = 133;     // bits per pixel for the about links
constexpr int kBindingKernel = 135;      // splash text while the kernel is bound
constexpr int kCustomerFareDiffers = 136;
constexpr int kFareIncomplete = 137;
constexpr int kSplashPicture = 142;
constexpr int kFareNotGiven = 154;
constexpr int kDiacriticsMode = 161;  // the kernel's default diacritics filter
constexpr int kCommandLineHelp = 178;
constexpr int kChangesIntervalTooltip = 232;
constexpr int kIntervalTooltip = 233;
constexpr int kDetourTooltip = 234;
constexpr int kMaxChangeTimeTooltip = 235;
constexpr int kChangeTimesTooltip = 236;
constexpr int kAllMeansTooltip = 237;
constexpr int kChosenMeansTooltip = 238;
constexpr int kTimetableCountTooltip = 239;
constexpr int kDefaultPrintFile = 266;  // the file name a nameless export takes
constexpr int kUpdatePage = 329;        // the update server's page
constexpr int kTimetablesLoaded = 402;
constexpr int kLinkingTimetables = 405;
constexpr int kLookingForTimetables = 409;
constexpr int kLoadingSupplements = 411;
constexpr int kDayMonth = 503;      // output text, one per language
constexpr int kDateWithText = 509;  // output text, one per language
constexpr int kNoTimetablesLoaded = 10002;
constexpr int kUpdatedRestartQuestion = 10003;
constexpr int kChangesIntervalPane = 45000;
constexpr int kDirectIntervalPane = 45001;
constexpr int kMaxChangeHoursPane = 45002;
constexpr int kMaxChangeMinutesPane = 45003;
constexpr int kMinChangePane = 45004;
constexpr int kAllMeansPane = 45005;
constexpr int kChosenMeansPane = 45006;
constexpr int kTimetableCountPane = 45007;
constexpr int kAppTitle = 57344;  // every window's and message's title

}  // namespace vemo::sid

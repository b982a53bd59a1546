#pragma once
// The kernel as the windows' models call it: one C++ interface over the
// exports they use, so that a model is tested against FakeKernel and runs
// against BoundKernel (the library bound by name at start-up). Its methods
// are listed once, in kernel_methods.inc.
//
// IKernel is the program's own interface, not a copy of the C one. Each
// method is named after the export it calls and keeps the export's failure
// value where it returns the export's result, but takes and gives what the
// program works with: texts in UTF-8, spans over the arrays the kernel hands
// out, vectors, strings and optionals filled from the kernel's records and
// buffers, bool where the export answers 0 or 1 (QoGetConnection copies a
// connection's head and legs and answers whether it could), and an export's
// arguments the program never varies left out. Read its line in
// kernel_methods.inc, not the export's declaration in Qo.h.
//
// Conventions, the same for both sides:
//  - Texts are UTF-8 both ways; the binding converts from and to the
//    kernel's text mode. Symbol texts (characters of the "Timetable" font)
//    come as Windows-1250 bytes decoded to UTF-8, so that every byte
//    survives and a symbol run turns back into its bytes (StyledRun).
//  - A failing call sets the kernel's error, which QoError reads and
//    clears.
//  - Spans and pointers handed out point into buffers that stay valid until
//    the next call of the same method; the caller copies what it keeps.
//  - Calls are not thread-safe: at most one thread uses the kernel at a
//    time (the search worker while the windows are disabled).
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Qo.h"
#include "shell/program_dates.h"

namespace vemo {

// A place of the loaded timetables (timetable, virtual list, item); item
// below 0 is no place. Copied and compared as its 6 bytes.
using Place = GLOBALSEARCH_REC;
inline constexpr Place kNoPlace{0, 0, -1};
inline bool SamePlace(Place const& a, Place const& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool IsPlace(Place const& place) { return place.item >= 0; }

// What the windows read of QoQoInfo.
struct TimetableInfo {
  std::string path;
  int id = 0, kind = 0, area = 0;
  Dmy created, data_from, data_to, first_day, last_day;
  std::string letters;             // the data languages, one letter each
  std::vector<std::string> names;  // per data language
  int station_count = 0, train_count = 0;
  bool has_distances = false;  // its data allow route deviations
  bool has_change_times = false;
};

// One global virtual list (QoGlobalLists).
struct GlobalList {
  int id = 0;
  std::string name;
};

// The stations a place stands for (QoObjectStations), sorted by timetable.
struct ObjectStation {
  int timetable = 0, station = 0, minutes = 0;
  bool operator==(ObjectStation const&) const = default;
};

// A carrier of a train on a journey (QoTrOwnerExt): the owner and the
// sections its remark names ("" for none).
struct TrainOwner {
  int owner = 0;
  std::string section;
  bool operator==(TrainOwner const&) const = default;
};

// One fare line of a priced connection (PRICEDESC_REC) with its texts in
// UTF-8. The kernel's record holds each text in a field of so many bytes,
// the last one its end: a text made from them keeps within a field's size
// less one character.
struct FareLine {
  static constexpr int kPriceTextSize = 32, kRuleSize = 100, kMeasureSize = 100;
  int price = 0;           // hundredths of the currency's unit
  std::string price_text;  // the price in the currency's format
  std::string rule;        // the tariff's name
  std::string measure;     // what it was measured by, e.g. the distance
  uint8_t flag = 0, mark = 0;
  bool operator==(FareLine const&) const = default;
};

// One tariff section of a priced connection (SECTION_REC): from where to
// where, and its lines (at most six).
struct FareSection {
  int from_timetable = 0, from_station = 0, to_timetable = 0, to_station = 0;
  std::vector<FareLine> lines;
  bool operator==(FareSection const&) const = default;
};

// One direction of a line (QoLineDirections): its stations in running
// order and a byte per station, non-zero at the stops that name it.
struct LineDirection {
  std::vector<int> stations;
  std::vector<uint8_t> ends;
  bool operator==(LineDirection const&) const = default;
};

// Per stop of a direction (QoZJRStRemDist): the stop remark every trip
// shows there (an index into the codes, -1 none, -2 no common one), the
// least and greatest minutes from the first stop; and the codes, a letter
// and a text each.
struct StopRemarkDist {
  std::vector<int> remarks, least, greatest;
  std::string letters;
  std::vector<std::string> texts;
};

// A stop timetable (QoZJRTimes): per group of running days its day byte
// (bits 0-6 Monday to Sunday, bit 7 holidays) and its departures per hour;
// the legend of the departures' marks; the role the service marks stand
// for.
struct ZjrGroup {
  uint8_t days = 0;
  std::vector<std::vector<ZJRTIME_REC>> hours;  // 24
};
struct ZjrTimes {
  std::vector<ZjrGroup> groups;
  std::vector<std::string> legend_codes, legend_texts;
  int service_kind = 0;
};

class IKernel {
 public:
  virtual ~IKernel() = default;

#define VEMO_KERNEL_METHOD(result, name, parameters) virtual result name parameters = 0;
#include "kernel_methods.inc"
#undef VEMO_KERNEL_METHOD
};

// Sets the region display mode for a scope and restores the one before.
class RegionModeScope {
 public:
  RegionModeScope(IKernel& kernel, int mode) : kernel_(kernel), saved_(kernel.QoGetRegMode()) {
    kernel_.QoSetRegMode(mode);
  }
  ~RegionModeScope() { kernel_.QoSetRegMode(saved_); }
  RegionModeScope(RegionModeScope const&) = delete;
  RegionModeScope& operator=(RegionModeScope const&) = delete;

 private:
  IKernel& kernel_;
  int saved_;
};

// A station's name as lists show it: in region display mode 0 the kernel
// is asked in mode 2, so that a name carries no region part.
std::string GetDisplayStationName(IKernel& kernel, int timetable, int station);

}  // namespace vemo

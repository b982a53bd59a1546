#pragma once
// What the exports keep from one call to the next, one struct per family of
// exports, each a part of the kernel context (KernelContext::Buffers):
//
// - the buffers they hand out, named after the export (without "Qo"); a
//   caller reads one until the next call of the same export, or of the
//   exports named beside it, which share it as they always have;
// - the scratch an export reuses so that a click does not allocate;
// - what one call leaves for another to read (the stop timetable's
//   validity for QoZJRTimesLimits, the global search between its start and
//   its steps).
//
// No export keeps a static of its own: a buffer lives here or in the
// context's other parts (the search's result buffer, the fare tables), and
// the layering check refuses writable data in any object of api/ but the
// context's own.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/arguments.h"
#include "boards/board2.h"
#include "boards/board_core.h"
#include "boards/board_filters.h"
#include "boards/station_lines.h"
#include "fares/fare_engine.h"
#include "format/image_array.h"
#include "global/global_lists.h"
#include "global/global_search.h"
#include "info/timetable_info.h"
#include "lines/line_directions.h"
#include "lines/line_requests.h"
#include "lines/line_validity.h"
#include "lines/qmap_lines.h"
#include "lines/stop_timetable.h"
#include "links/station_links.h"
#include "map/conn_geometry.h"
#include "map/gis_points.h"
#include "map/gis_towns.h"
#include "map/qmap_network.h"
#include "map/qmap_stations.h"
#include "map/trains_on_arcs.h"
#include "remarks/owners.h"
#include "search/object_stations.h"
#include "servicecodes/service_codes.h"
#include "trains/train_info.h"
#include "trains/train_route.h"
#include "trains/train_search.h"
#include "virtlists/name_query.h"

namespace qo::api {

// A text made by the kernel and the copy handed out in the text mode.
struct TextOut {
  std::string text;
  std::vector<char> out;
};

// Texts handed out converted, with their pointers.
struct TextListOut {
  std::vector<std::vector<char>> buffers;
  std::vector<char const*> pointers;

  char const** Hand(std::vector<std::string> const& texts) {
    buffers.resize(texts.size());
    pointers.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) pointers[i] = ConvertOut(texts[i], buffers[i]);
    return pointers.empty() ? nullptr : pointers.data();
  }
};

struct BoardBuffers {
  std::vector<BoardEntry> ArrDep, ArrDepExt, ArrDepVL, ArrDepDate, ArrDepReduce;
  std::vector<uint8_t> ArrDepReduceGroup;  // scratch
  std::vector<LineTrip> DepLine;
  std::vector<MergedBoardEntry> ArrDepVLExt;
  MergedBoardWork ArrDepVLExtWork;
  std::vector<uint8_t> StationsFrom, StationsTo, StationsFromVL, StationsToVL;
  std::vector<uint8_t> StationsVLScratch;
  std::vector<StationLine> StLines, StLinesVL;
  std::vector<Board2Entry> ArrDep2;
  Board2Work ArrDep2Work;
  // The scratch of the boards over station sets and list places.
  BoardWork SetWork;
};

struct CalendarBuffers {
  std::vector<uint8_t> TrainRunsFlagsDays;  // scratch
  OwnedArray TrainRunsFlags;
  std::vector<int32_t> MapTrain;
};

// The stations a ride passes as keys, with the timetable of each and
// whether any is marked: the walk the fares and the printouts follow.
struct FullVia {
  std::vector<int> timetables;
  std::vector<int> keys;
  bool marked = false;
  void Clear() {
    timetables.clear();
    keys.clear();
    marked = false;
  }
};

inline constexpr int kMaxChangePoints = 45;

struct ChangePoints {
  std::array<int, kMaxChangePoints> timetables{};
  std::array<int, kMaxChangePoints> stations{};
  int count = 0;

  bool Holds(int timetable, int station) const {
    for (int i = 0; i < count; ++i)
      if (timetables[static_cast<size_t>(i)] == timetable &&
          stations[static_cast<size_t>(i)] == station)
        return true;
    return false;
  }
  bool Add(int timetable, int station) {
    if (count == kMaxChangePoints) return false;
    timetables[static_cast<size_t>(count)] = timetable;
    stations[static_cast<size_t>(count)] = station;
    ++count;
    return true;
  }
};

struct ConnectionDetailBuffers {
  FullVia GetFullVia, GetTrainFullVia;
  std::vector<int> GetConnChangeTime;
  // Shared by QoGetConnDateRem and QoGetConnDateRemExt.
  std::vector<char> GetConnDateRemText;
  std::vector<uint8_t> GetConnDateRemDays;  // a counted array of bytes
  ChangePoints GetConnChanges;
  // Scratch: a variant's route and running days while the days of a
  // connection are worked out, a train's texts for its fare category.
  std::vector<RouteRecord> GroupRoute;
  std::vector<uint8_t> GroupDays;
  TrainTexts CategoryTexts;
};

struct DayRemarkBuffers {
  TextOut GetDateRemTxt, GetDateRemTxtExt;
};

struct FareBuffers {
  // The older, shorter layouts QoGetPriceExt and QoGetPrice hand out; the
  // current ones are the fare engine's own tables (KernelContext::Fares).
  std::array<PRICEDESC1_REC, kMaxFareLines> GetPriceExtLines{};
  std::array<SECTION1_REC, kMaxFareSections> GetPriceExtSections{};
};

struct FrameBuffers {
  std::array<char, 100> ErrorText{};
};

// The global-list set as handed out: the types and the converted names as
// counted arrays, rebuilt by QoGlobalLists and, after the loaded set
// changed, by the first call that reads it.
struct GlobalListSet {
  bool built = false;
  uint32_t generation = 0;
  GlobalLists lists;
  OwnedArray types;  // int per list
  std::vector<std::vector<char>> names;
  OwnedArray namePointers;  // char* per list

  int Count() const { return static_cast<int>(lists.types.size()); }
};

struct GlobalBuffers {
  // Read by QoGlobalLists, QoGlobalListID, QoGlobalListName and
  // QoSearchGlobalList.
  GlobalListSet Lists;
  // Started by QoInitGlobalSearch, walked by QoGlobalSearch, ended by
  // QoGlobalIndex.
  GlobalSearch Search;
  TextInBuffer<kMaxSearchTextLength> InitGlobalSearchText;
  OwnedArray GlobalIndex, GlobalIndexKinds;
  std::vector<GlobalPlace> GlobalIndexPlaces;  // scratch
  std::vector<uint8_t> GlobalIndexKindBytes;   // scratch
};

// The one information record and the texts it points to, replaced by each
// QoQoInfo.
struct InfoRecord {
  TIMETABLEINFO_REC record{};
  TimetableInfo data;
  std::vector<char> path, letters;
  std::vector<std::vector<char>> names, descriptions, decorations;
  std::vector<char*> nameList, descriptionList, decorationList;

  void Clear() {
    record = TIMETABLEINFO_REC{};
    path.clear();
    letters.clear();
    names.clear();
    descriptions.clear();
    decorations.clear();
    nameList.clear();
    descriptionList.clear();
    decorationList.clear();
  }
};

struct InfoBuffers {
  InfoRecord QoInfo;
  std::vector<std::string> GetExtensions;
  std::vector<char*> GetExtensionsList;
  std::string GetResExtension;
  TextOut GetDecoration;
};

// The directions of the last QoLineDirections(Ex) as the caller sees them.
struct DirectionsOut {
  std::vector<LineDirection> directions;
  std::vector<int> counts, flags;
  std::vector<std::vector<int>> stations;
  std::vector<int*> stationPointers;
  std::vector<unsigned char*> endPointers;
};

// A stop timetable as QoZJRTimes hands it out: per group of days 24 counted
// arrays of departures, the lists of them, the counts and the day bytes.
struct StopTimetableOut {
  StopTimetable table;
  std::vector<std::array<OwnedArray, 24>> lists;
  std::vector<std::array<ZJRTIME_REC*, 24>> listPointers;
  std::vector<ZJRTIME_REC**> groupLists;
  std::vector<int*> groupCounts;
  std::vector<unsigned char> masks;
  TextListOut codes, texts;
};

struct LineBuffers {
  // Shared by QoLineDirections and QoLineDirectionsEx.
  DirectionsOut LineDirections;
  // Shared by QoZJRDirection and QoZJRDirectionEx; the first trip of the
  // direction found is what QoZJRDirectionTrain answers.
  LineDirection ZJRDirection;
  std::vector<int> ZJRDirectionStations;
  int ZJRDirectionTrain = 0;
  std::vector<int32_t> LineTrains;
  StopTimetableOut ZJRTimes;
  StopTimetableWork ZJRTimesWork;  // scratch
  // The validity of the last QoZJRTimes, read by QoZJRTimesLimits.
  ValidityTrace ZJRTimesTrace;
  ResolveResult ZJRResolve;
  std::vector<uint8_t> ZJRStationsOnLine;
  StopRemarks ZJRStRemDistCodes;
  std::vector<char> ZJRStRemDistLetters;
  TextListOut ZJRStRemDistTexts;
};

struct LinkBuffers {
  ExternLinkList ExternLink;
};

// The file list handed out: a counted array of records whose texts live in
// the vectors beside it, until the next listing replaces all of them.
struct FileList {
  ArrayHandle records = nullptr;
  std::vector<std::string> paths;
  std::vector<std::vector<char>> names;
  std::vector<std::string> descriptions;

  void Clear() {
    FreeArray(&records);
    paths.clear();
    names.clear();
    descriptions.clear();
  }
};

struct LoadBuffers {
  // Shared by QoMakeList and QoMakeListExt.
  FileList MakeList;
};

struct MapBuffers {
  std::vector<char> GetLayerNameGIS;
  std::vector<CircleStation> StationsInCircleWork, StationsInCircleFound;  // scratch
};

struct ConnGisOut {
  ConnGisResult result;
  std::array<const int*, kMaxMapLegs> lists{};
  std::array<std::vector<char>, kMaxMapLegs> nameBuffers;
  std::array<const char*, kMaxMapLegs> names{};
};

struct TownsOut {
  std::vector<TownLabel> towns;
  std::vector<unsigned int> types;
  std::vector<std::vector<char>> nameBuffers;
  std::vector<const char*> names;
  std::vector<int> xs, ys;
};

struct MapConnectionBuffers {
  ConnGisOut GetConnGIS;
  TownsOut GetTownsGIS;
};

struct ObjectStationBuffers {
  std::vector<PlaceStation> Found;  // scratch
  std::vector<int> Timetables, Stations, Minutes;
};

struct QMapBuffers {
  std::vector<double> PolyLinesX, PolyLinesY;
  std::vector<double> PolyLinesJoinedX, PolyLinesJoinedY;  // scratch
  QMapPlaces VLItemCoor, Stations, VLStations;
  std::vector<double> ArcPointsX, ArcPointsY;
  std::vector<QMapNearStation> ShpNearStationsFound;  // scratch
  std::vector<int> ShpNearStations, ShpNearStationsDistances;
  std::vector<double> ShpNearStationPathX, ShpNearStationPathY;
};

// Counted int arrays handed out in a list: each the 8-byte header and the
// values, the list pointing at the values (the empty one is null).
class CountedLists {
 public:
  void Assign(std::vector<std::vector<int32_t>> const& lists) {
    storage_.resize(lists.size());
    pointers_.resize(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) Set(i, lists[i]);
  }
  template <class Get>
  void Assign(size_t n, Get get) {
    storage_.resize(n);
    pointers_.resize(n);
    for (size_t i = 0; i < n; ++i) Set(i, get(i));
  }
  int const* const* data() const { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  void Set(size_t i, std::vector<int32_t> const& values) {
    std::vector<int32_t>& s = storage_[i];
    s.assign({static_cast<int32_t>(4 * values.size()), static_cast<int32_t>(values.size())});
    s.insert(s.end(), values.begin(), values.end());
    pointers_[i] = values.empty() ? nullptr : s.data() + 2;
  }
  std::vector<std::vector<int32_t>> storage_;
  std::vector<int const*> pointers_;
};

// The same for doubles.
class CountedDoubles {
 public:
  template <class Get>
  void Assign(size_t n, Get get) {
    storage_.resize(n);
    pointers_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      std::vector<double> const& values = get(i);
      std::vector<double>& s = storage_[i];
      s.assign(1, 0.0);  // the header: one double's room
      const int32_t header[2] = {static_cast<int32_t>(8 * values.size()),
                                 static_cast<int32_t>(values.size())};
      std::memcpy(s.data(), header, sizeof header);
      s.insert(s.end(), values.begin(), values.end());
      pointers_[i] = values.empty() ? nullptr : s.data() + 1;
    }
  }
  double const* const* data() const { return pointers_.empty() ? nullptr : pointers_.data(); }

 private:
  std::vector<std::vector<double>> storage_;
  std::vector<double const*> pointers_;
};

struct QMapCoverOut {
  QMapCover cover;
  std::vector<double> xs, ys;
  std::vector<int32_t> trains;
  CountedLists from, to, arcs, continuations, starts, ends;
};

struct QMapLegendOut {
  QMapLegend legend;
  CountedLists groups, chains;
};

struct QMapConnOut {
  std::vector<QMapCourse> courses;
  std::vector<int32_t> timetables;
  CountedLists stations, arcs;
  CountedDoubles xs, ys;
};

struct QMapLineBuffers {
  std::vector<int32_t> Lines, TrainPatterns;
  QMapCoverOut LinesCover;
  QMapLegendOut Desc;
  QMapCourse Train;
  QMapConnOut Conn;
};

// A processed general remark handed out: its visible text shown, its code
// and the text.
struct ProcessedRemarkOut {
  std::string shown;
  std::vector<char> code, text;
};

struct OwnersOut {
  std::vector<TrainOwnerEntry> entries;
  std::vector<int> owners;
  std::vector<std::vector<char>> textBuffers;
  std::vector<char const*> texts;
};

struct RemarkBuffers {
  std::vector<char> TrStRemExtCode, TrStRemExtText;
  std::vector<char> TrStRemCode, TrStRemText;
  TextOut TrRem1;
  ProcessedRemarkOut TrRem1Process, TrRem1ProcessExt;
  std::string TrRem1ProcessExtControl;
  OwnersOut TrOwnerExt;
  TextOut TrRem2;
  TextOut LineDesc, OwnerDesc, OwnerDescProcess;
  std::string GetField;
};

// What a reservation search goes through per timetable, reused from call
// to call.
struct ReservationScratch {
  std::vector<int32_t> from, to;
  std::vector<BoardEntry> board;
  BoardWork boardWork;
  std::vector<uint8_t> listed;  // per train: already a candidate
};

struct ReservationHits {
  std::vector<int> timetables, trains, stations;

  void Clear() {
    timetables.clear();
    trains.clear();
    stations.clear();
  }
};

struct ReservationBuffers {
  std::vector<PlaceStation> HasReservStations;  // scratch
  ReservationScratch SearchReservedTrainWork;
  ReservationHits SearchReservedTrain;
};

struct SearchParmBuffers {
  CONNPARMSLIMITS_REC GetConnectionParmsLimits{};
  // Its arrays are the kernel's, freed when the next call refills it.
  CONNPARMS_REC GetConnectionParms{};
};

struct ServiceCodeBuffers {
  // Shared by QoFCValue and QoFCValueExt.
  CodeTexts FCValueTexts;
  std::vector<char> FCValueName, FCValueSymbols, FCValueDescription;
  // Code lists of at most 64 codes.
  std::array<uint8_t, 64> FCStation{}, FCTrain{}, FCTrainExt{}, FCTrainStation{};
};

struct StationBuffers {
  TextOut StName, StKeyChar, StZone;
  std::vector<int32_t> SearchStKeyEx;
  std::vector<char> StRem;
  std::string StRemTypeFound, StRemTypeRest;
  std::vector<char> StRemTypeText, StRemTypeSecond;
  OwnedArray GetStationDistances, GetStationDistPredecessors;
  std::vector<int32_t> GetStationDistWork, GetStationDistPredecessorWork;  // scratch
};

struct StationSearchBuffers {
  TextInBuffer<kMaxSearchTextLength> SearchStationNameText, SearchStationText, SearchStation2Text;
  NameQuery SearchStationQuery;
};

// The texts of one train export, replaced by its next call.
struct TrainTextsOut {
  std::vector<char> number, name, type;
  TrainTexts texts;
};

struct TrainBuffers {
  TrainTextsOut TrainInfoExt, TrainInfo, TrainStationInfoExt, TrainStationInfo;
  // Indexed by physical (1) or not (0): QoTrTypePhysInfo and QoTrTypeInfo.
  std::array<std::string, 2> TypeAbbreviations, TypeDescriptions;
  std::array<PACKEDNUMBERS_REC, 2> TrainNums{};
  std::vector<RouteRecord> TrainRouteRecords;  // scratch
  std::vector<ROUTE2_REC> TrainRoute;
  std::vector<int32_t> TrainRegDistRegions, TrainRegDistDistances;
  TrainSearchText SearchTrainText;
};

struct TrainsOnArcsBuffers {
  ArcTrainWork Work;  // scratch
  std::vector<int32_t> Trains, Stations;
};

inline constexpr size_t kMaxListNameText = 99;

struct VirtListBuffers {
  TextInBuffer<kMaxListNameText> SearchVirtListName;
  TextOut VirtListInfo, VirtListItem, ItemName;
  unsigned short VirtListItemStation = 0;
  std::vector<char> RegName;
};

struct ExportBuffers {
  BoardBuffers Boards;
  CalendarBuffers Calendars;
  ConnectionDetailBuffers ConnectionDetails;
  DayRemarkBuffers DayRemarks;
  FareBuffers Fares;
  FrameBuffers Frame;
  GlobalBuffers Global;
  InfoBuffers Info;
  LineBuffers Lines;
  LinkBuffers Links;
  LoadBuffers Load;
  MapBuffers Map;
  MapConnectionBuffers MapConnections;
  ObjectStationBuffers ObjectStations;
  QMapBuffers QMap;
  QMapLineBuffers QMapLines;
  RemarkBuffers Remarks;
  ReservationBuffers Reservations;
  SearchParmBuffers SearchParms;
  ServiceCodeBuffers ServiceCodes;
  StationBuffers Stations;
  StationSearchBuffers StationSearch;
  TrainBuffers Trains;
  TrainsOnArcsBuffers TrainsOnArcs;
  VirtListBuffers VirtLists;
};

}  // namespace qo::api

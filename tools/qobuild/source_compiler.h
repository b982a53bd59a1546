#pragma once
// The compiler of a timetable text source: one pass over its statements
// into the writer's model, then the checks that need the whole source.
// Internal to qo_textsource (text_source.h is its interface); its members
// are defined in the source_*.cpp file of the statements they read.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "qobuild/source_args.h"
#include "qobuild/source_lexer.h"
#include "qobuild/text_source.h"
#include "writer/timetable_model.h"

namespace qo::textsource {

using writer::LangText;

bool IsDigits(std::string_view s);
std::string Lower(std::string s);
// "a,b,c" into its parts; an empty part stays.
std::vector<std::string> Split(std::string const& list);
// A word that opens a property line inside a train.
bool IsTrainWord(std::string const& word);

class Compiler {
 public:
  Compiler(std::string file) { out_.file_name = std::move(file); }

  CompiledSource Run(std::string_view text);

  [[noreturn]] void Fail(int line, std::string const& why) const;
  void CheckText(int line, std::string const& text, std::string const& role) const;
  size_t LanguageCount() const { return model().languages.size(); }
  void SawTexts(size_t count) { multiTexts_ = multiTexts_ || count > 1; }

 private:
  struct RawStop;
  struct DayTypeSet {
    int line = 0;
    int index = 0;
    std::vector<int> calendars;  // -1: the class of daily trains
  };
  struct VersionNeed {
    int line;
    uint32_t version;
    std::string what;
  };
  struct TownLine {
    int line;
    int32_t key;
  };

  writer::TimetableModel& model() { return out_.model; }
  writer::TimetableModel const& model() const { return out_.model; }

  // source_compiler.cpp: the statements of the timetable as a whole, and
  // what is checked once the whole source is read.
  int Named(int line, std::map<std::string, int> const& table, std::string const& name,
            std::string const& what) const;
  void NoBody(Statement const& s);
  void LongLines(Statement const& s, std::string const& what, std::string const& role,
                 LangText& texts);
  void Declare(int line, std::map<std::string, int>& table, std::string const& name, int index,
               std::string const& what);
  void Dispatch(Statement const& s);
  std::string OneText(Args& a, std::string const& role);
  void NeedVersion(int line, uint32_t version, std::string const& what);
  void SearchStatement(Args& a);
  void MergeStatement(Args& a);
  void Finish();
  void FinishTrainData();

  // source_values.cpp: numbers, kinds, dates, times and lengths.
  int64_t Integer(int line, std::string const& s, std::string const& role, int64_t lo,
                  int64_t hi) const;
  uint8_t TimetableKind(int line, std::string const& word, int64_t lo) const;
  uint16_t Date(int line, std::string const& s) const;
  uint16_t DateInValidity(int line, std::string const& s) const;
  void NeedValidity(int line) const;
  std::vector<uint16_t> DateSpan(int line, std::string const& word);
  int Time(int line, std::string const& s) const;
  int32_t Kilometres(int line, std::string const& s) const;

  // source_stations.cpp: stations and the network between them.
  uint16_t Station(int line, Token const& t) const;
  void StationStatement(Statement const& s);
  void TrackStatement(Statement const& s);
  void AddArc(uint16_t from, uint16_t to, int32_t length, bool oneway);
  void WalkStatement(Args& a);
  void PassViaStatement(Args& a);
  void LinkStatement(Statement const& s);
  void ListStatement(Statement const& s);

  // source_calendars.cpp: the days trains run on.
  void CalendarStatement(Statement const& s);
  void Select(int line, std::string const& word, std::vector<char>& picked);
  int CalendarOf(int line, std::string const& name);
  uint8_t WeekdayBits(int line, std::string const& text) const;
  void ValidityStatement(Args& a);
  void FinishValidity();
  void DayTypesStatement(Statement const& s);

  // source_trains.cpp: trains, their stops and their types.
  void TrainStatement(Statement const& s);
  RawStop StopLine(Line const& b);
  void BuildStops(int line, std::vector<RawStop> const& raw, writer::Train& train);
  std::string NoteCode(Args& p);
  void NoteLine(Args& a, int32_t train, int32_t lastTrain);
  void ContinuationStatement(Args& a);
  void PatternStatement(Statement const& s);
  writer::TrainType TypeAbbreviation(Args& a, std::string const& id);
  void TrainTypeStatement(Statement const& s);
  void PhysicalTypeStatement(Statement const& s);

  // source_services.cpp: service codes.
  uint64_t CodeMask(int line, std::vector<std::string> const& codes) const;
  int16_t SetOf(int line, std::vector<std::string> const& codes);
  void ServiceStatement(Statement const& s);
  void ServiceFilterStatement(Args& a);
  void ServiceTypesStatement(Args& a);

  // source_fares.cpp: the fare extension file.
  writer::FareModel& Fares(int line);
  int32_t Money(int line, std::string const& s) const;
  void Range(int line, std::string const& s, int16_t* lo, int16_t* hi) const;
  void FaresStatement(Args& a);
  void CurrencyStatement(Args& a);
  void FareZoneStatement(Args& a);
  void FareDistanceStatement(Args& a, bool transfer);
  void FareCategoryStatement(Args& a);
  void FareTableStatement(Statement const& s);
  void FarePrice(Args& a, writer::FarePrice& p, bool* any);
  std::vector<int32_t> StationKeys(int line, std::string const& list);
  void FareRuleStatement(Statement const& s);

  // source_map.cpp: the map extension file.
  writer::GisVertex Vertex(int line, std::string const& word) const;
  int32_t MapCoordinate(Args& a, std::string const& role);
  void MapStatement(Statement const& s);
  writer::GisLayer& MapLayer(Args& p, writer::GisModel& gis);
  void FinishTowns();

  // source_qmap.cpp: the QMap extension file.
  double QMapNumber(int line, std::string const& s, std::string const& role) const;
  writer::QMapPoint QMapVertex(int line, std::string const& word) const;
  int32_t QMapKey(int line, std::string const& word, std::set<int32_t> const& places) const;
  int32_t QMapRecord(int line, std::string const& word, std::set<int32_t> const& places,
                     std::vector<writer::QMapCoor> const& coors) const;
  void QMapStatement(Statement const& s);

  // source_extensions.cpp: extension files in general.
  void ExtensionStatement(Statement const& s);
  writer::StationKeyRow KeyRow(Line const& b, ExtensionFile const& file);
  std::string ExtensionName(Args& a);
  ExtensionFile NewExtension(Args& a, writer::ExtensionType type);
  void AddExtension(ExtensionFile file);

  CompiledSource out_;
  bool multiTexts_ = false, validSet_ = false, dataSet_ = false, createdSet_ = false;
  bool summarySet_ = false, holidaysUsed_ = false, nameSet_ = false, mapSet_ = false;
  bool qmapSet_ = false;
  std::vector<TownLine> towns_;
  std::vector<TownLine> placeLines_;  // the QMap's places: line and key
  std::map<std::string, int> currencies_, fareTables_;
  std::map<int, int> fareCategories_;  // train type -> fare category

  std::map<std::string, int> stationIds_;
  std::map<int64_t, int> stationKeys_;
  std::map<std::string, int> regions_, types_, calendars_, lines_, owners_, lists_;
  std::map<std::string, LangText> remarks_;
  std::map<std::string, int> validityIds_, services_, physicalIds_, trainRefs_, patterns_;
  std::vector<int> mergeKeyLines_;
  std::map<uint16_t, std::vector<int32_t>> passVia_;
  std::vector<DayTypeSet> dayTypes_;
  std::vector<writer::LineValidity> validity_;
  std::vector<std::vector<uint16_t>> trainValidity_;  // per model train, source order
  std::set<uint16_t> holidays_;
  std::vector<VersionNeed> versionNeeds_;
};

}  // namespace qo::textsource

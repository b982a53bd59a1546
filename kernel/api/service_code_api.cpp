// Service-code exports: the codes of a timetable with their texts and
// roles, the codes of stations and trains, and the connection filter.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "load/timetable_record.h"
#include "servicecodes/service_codes.h"

using namespace qo;

namespace {

using CodeList = std::array<uint8_t, 64>;

// Kernel-owned buffers, with separate members for most exports, so that a list from one is not
// overwritten by a call to another.
api::ServiceCodeBuffers& Buffers() { return Kernel().Buffers.ServiceCodes; }

// A code list handed out: the export's own 64-byte buffer, filled from a
// set. Returns the number of codes.
int HandOutCodes(bool has, uint64_t set, CodeList& buffer, unsigned char const** list) {
  // Without a set the buffer keeps its old bytes, yet list still points to it. Callers must go by
  // the count, not by the pointer.
  int const n = has ? ListCodes(set, buffer.data()) : 0;
  if (list) *list = buffer.data();
  return n;
}

// The timetable is checked first because the train check needs it. Null stands for either failure.
TimetableRecord* CheckTrain(int timetable, int train) {
  TimetableRecord* t = api::CheckTimetable(timetable);
  return t && api::CheckTrain(*t, train) ? t : nullptr;
}

// Shared by QoFCTrain and QoFCTrainExt, which differ in the buffer and in the journey part they
// ask about. The list is cleared first, so a failed check leaves null and a count of 0.
int TrainCodes(int timetable, int train, int from, int to, int day, CodeList& buffer,
               unsigned char const** list) {
  if (list) *list = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    uint64_t set = 0;
    const bool has = TrainCodesOnJourney(*t, static_cast<uint32_t>(train), from, to, day, &set);
    return HandOutCodes(has, set, buffer, list);
  });
}

}  // namespace

extern "C" {

QO_API int QoFCCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(t->CodeCount) : 0;
  });
}

// The strings live in kernel buffers that the next call refills, so a caller has to copy what it
// wants to keep. Outputs are optional, and on failure they are left untouched.
QO_API int QoFCValueExt(int timetable, int train, int code, int language, char const** name,
                        char const** symbols, char const** description) {
  CodeTexts& texts = Buffers().FCValueTexts;
  std::vector<char>& nameBuffer = Buffers().FCValueName;
  std::vector<char>& symbolBuffer = Buffers().FCValueSymbols;
  std::vector<char>& descriptionBuffer = Buffers().FCValueDescription;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // Negative trains ask for no train's field.
    if (train >= 0 && !api::CheckTrain(*t, train)) return 0;
    if (int error = GetCodeTexts(*t, train, code, language, &texts)) {
      SetKernelError(error);
      return 0;
    }
    if (name) *name = api::ConvertOut(texts.name, nameBuffer);
    if (symbols) {
      // Symbol-font characters: handed out as stored.
      symbolBuffer.assign(texts.symbols.begin(), texts.symbols.end());
      // The stored text carries its length, but the caller gets a bare pointer and needs the
      // terminator.
      symbolBuffer.push_back('\0');
      *symbols = symbolBuffer.data();
    }
    if (description) *description = api::ConvertOut(texts.description, descriptionBuffer);
    return 1;
  });
}

// Uses the same buffers as QoFCValueExt, so a call to either overwrites the strings of the other.
QO_API int QoFCValue(int timetable, int code, int language, char const** name, char const** symbols,
                     char const** description) {
  return QoFCValueExt(timetable, -1, code, language, name, symbols, description);
}

// An invalid timetable gives -1 here, not the 0 of the counting exports.
QO_API int QoFCLowDeck(int timetable, int role) {
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(RoleCode(*t, role)) : -1;
  });
}

QO_API int QoFCStation(int timetable, int station, unsigned char const** list) {
  CodeList& buffer = Buffers().FCStation;
  if (list) *list = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (!api::CheckStation(*t, station)) return 0;
    uint64_t set = 0;
    // The narrowing relies on the station check above: unchecked, 65541 would turn into station 5.
    const bool has = StationCodeSet(*t, static_cast<uint16_t>(station), &set);
    return HandOutCodes(has, set, buffer, list);
  });
}

// Has its own buffer, so its list survives a call to QoFCTrainExt.
QO_API int QoFCTrain(int timetable, int train, unsigned char const** list) {
  return TrainCodes(timetable, train, -1, -1, 0, Buffers().FCTrain, list);
}

QO_API int QoFCTrainExt(int timetable, int train, int from, int to, int day,
                        unsigned char const** list) {
  return TrainCodes(timetable, train, from, to, day, Buffers().FCTrainExt, list);
}

// The station is passed on without a check here; only timetable and train are verified before the
// lookup.
QO_API int QoFCTrainStation(int timetable, int train, int station, unsigned char const** list) {
  CodeList& buffer = Buffers().FCTrainStation;
  if (list) *list = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = CheckTrain(timetable, train);
    if (!t) return 0;
    uint64_t set = 0;
    const bool has = TrainCodesAtStation(*t, static_cast<uint32_t>(train), station, &set);
    return HandOutCodes(has, set, buffer, list);
  });
}

// The returned count is the only length the caller gets, and it is returned even when letters is
// null. The pointer leads into the timetable's own data, so it must not be freed or used after
// that data is gone.
QO_API int QoFCConn(int timetable, char const** letters) {
  if (letters) *letters = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // The stored letters, read in place (not NUL-terminated).
    if (letters && !t->CodeFilterLetters.empty())
      *letters = reinterpret_cast<const char*>(t->CodeFilterLetters.handle());
    return static_cast<int>(t->CodeFilterLetters.size());
  });
}

// Works like QoFCConn, but the ids go through AlignedIntArray, because stored data need not be
// aligned for reading as int. The copy it may use is kept with the timetable.
QO_API int QoFCConnID(int timetable, int const** ids) {
  if (ids) *ids = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (ids && !t->CodeFilterIds.empty())
      *ids = api::AlignedIntArray(t->CodeFilterIds, t->CodeFilterIdCopy);
    return static_cast<int>(t->CodeFilterIds.size());
  });
}

// Returns nothing, so the caller cannot tell from the call whether the timetable was valid; an
// invalid one changes no filter.
QO_API void QoFCEnable(int timetable, int count, char const* bytes) {
  api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (t) EnableServiceCodes(*t, reinterpret_cast<const uint8_t*>(bytes), count);
    return 0;
  });
}

}  // extern "C"

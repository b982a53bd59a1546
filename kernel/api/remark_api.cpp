// Remark exports: remarks of trains at stations, general remarks with their
// control parts, owners and lines, day remarks, and description fields.
#include <string>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "info/timetable_info.h"
#include "load/timetable_record.h"
#include "remarks/day_remarks.h"
#include "remarks/general_remarks.h"
#include "remarks/owners.h"
#include "remarks/station_remarks.h"

using namespace qo;

namespace {

// Splits the language argument of QoTrRem2: values below 33 are language indexes, values from 33
// on are the language letter itself. So 2 is an index, while 68 is the letter D.
constexpr int kLanguageLetterFloor = 33;

// Returned strings point into these buffers of the kernel context, so they outlive the call and
// last until the buffer is filled again.
api::RemarkBuffers& Buffers() { return Kernel().Buffers.Remarks; }

// Common body of QoTrStRem and QoTrStRemExt. The caller supplies the buffers, so that the strings
// returned by one export are not overwritten by a call of the other.
int StationRemarkOut(int timetable, int language, int train, int station, int n, char const** code,
                     char const** text, std::vector<char>& codeOut, std::vector<char>& textOut) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // All ranges are checked before the casts below narrow the numbers. Unchecked, station 65537
    // would turn into station 1 as a uint16_t and the lookup would answer for the wrong station.
    if (!t || !api::CheckLanguage(*t, language) || !api::CheckTrain(*t, train) ||
        !api::CheckStation(*t, station))
      return 0;
    qo::StationRemark remark;
    // If the train has no n-th remark at this station, the result is 0 and code and text stay as
    // the caller passed them.
    if (!FindStationRemark(*t, static_cast<uint32_t>(train), static_cast<uint16_t>(station), n,
                           &remark))
      return 0;
    // A code of all four characters is stored without its terminator: the
    // copy has one.
    if (code) *code = api::ConvertOut(remark.Code, codeOut);
    std::string_view remarkText = StationRemarkText(*t, language, remark.Text);
    if (text) *text = api::ConvertOut(remarkText, textOut);
    return 1;
  });
}

// The checks every general-remark export shares; false with the error set.
bool CheckRemark(TimetableRecord const* t, int language, int train, int i) {
  // A null timetable is accepted, so that callers can pass the result of CheckTimetable directly
  // and dereference it only once this has returned true.
  if (!t || !api::CheckLanguage(*t, language) || !api::CheckTrain(*t, train)) return false;
  // Valid positions run from 0 to the count less one: with three remarks 2 passes, while 3 and -1
  // end in the index error.
  if (i >= 0 && i < CountGeneralRemarks(*t, static_cast<uint32_t>(train))) return true;
  SetKernelError(ErrIndexOutOfRange);
  return false;
}

// A processed remark handed out: its visible text shown, its "$" flag and
// its code.
char const* HandProcessed(api::ProcessedRemarkOut& out, TimetableRecord const& t,
                          RemarkParts const& parts, int* flag, char const** codeOut) {
  // Two buffers take part: out.shown receives the display text, and out.text the converted form
  // that the returned pointer leads to. The code has a third one, so text and code can be used
  // side by side.
  RemarkDisplayText(t, parts.Visible, Kernel().DayRemarks.Markers, out.shown);
  if (flag) *flag = parts.Flag ? 1 : 0;
  if (codeOut) *codeOut = api::ConvertOut(parts.Code, out.code);
  return api::ConvertOut(out.shown, out.text);
}

// Common body of the line and owner descriptions: `owner` picks the table, `process` whether the
// text goes through OwnerDisplayText. The caller passes the buffers, one pair per export.
char const* Description(int timetable, int language, int index, bool owner, bool process,
                        std::string& shown, std::vector<char>& out) {
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckLanguage(*t, language)) return nullptr;
    // A negative index does not reach the lookups but stands for an empty text, with no error set
    // here. The -1 that QoTrLine and QoTrOwner return on failure can therefore be passed on as an
    // index.
    std::string_view text = index < 0 ? std::string_view()
                            : owner   ? OwnerDescription(*t, language, index)
                                      : LineDescription(*t, language, index);
    // The text is copied even when it is not processed, so that both cases convert the same kind
    // of string.
    shown = process ? OwnerDisplayText(text) : std::string(text);
    return api::ConvertOut(shown, out);
  });
}

}  // namespace

extern "C" {

QO_API int QoTrStRemCount(int timetable, int train, int station) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train) || !api::CheckStation(*t, station)) return 0;
    return static_cast<int>(
        StationRemarkCount(*t, static_cast<uint32_t>(train), static_cast<uint16_t>(station)));
  });
}

QO_API int QoTrStRemExt(int timetable, int language, int train, int station, int n,
                        char const** code, char const** text) {
  return StationRemarkOut(timetable, language, train, station, n, code, text,
                          Buffers().TrStRemExtCode, Buffers().TrStRemExtText);
}

QO_API int QoTrStRem(int timetable, int language, int train, int station, char const** code,
                     char const** text) {
  // Position 0 of the same lookup, that is, the first remark, but with buffers of its own.
  return StationRemarkOut(timetable, language, train, station, 0, code, text, Buffers().TrStRemCode,
                          Buffers().TrStRemText);
}

QO_API int QoTrRem1Count(int timetable, int train) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    // This is the same count that CheckRemark tests against, so the positions below it are the
    // ones the QoTrRem1 exports accept.
    return static_cast<int>(CountGeneralRemarks(*t, static_cast<uint32_t>(train)));
  });
}

QO_API char const* QoTrRem1(int timetable, int language, int train, int i) {
  std::string& shown = Buffers().TrRem1.text;
  std::vector<char>& out = Buffers().TrRem1.out;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // The check must stand before the lookup, which dereferences t and casts the train number.
    if (!CheckRemark(t, language, train, i)) return nullptr;
    std::string_view text = GeneralRemarkText(*t, language, static_cast<uint32_t>(train), i);
    // Only the visible part is shown; a caller who needs the flag or the code as well uses
    // QoTrRem1Process, which splits with true instead of false.
    RemarkDisplayText(*t, SplitRemark(text, false).Visible, Kernel().DayRemarks.Markers, shown);
    return api::ConvertOut(shown, out);
  });
}

QO_API char const* QoTrRem1Process(int timetable, int language, int train, int i, int* flag,
                                   char const** code) {
  api::ProcessedRemarkOut& out = Buffers().TrRem1Process;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!CheckRemark(t, language, train, i)) return nullptr;
    std::string_view text = GeneralRemarkText(*t, language, static_cast<uint32_t>(train), i);
    return HandProcessed(out, *t, SplitRemark(text, true), flag, code);
  });
}

QO_API char const* QoTrRem1ProcessExt(int timetable, int language, int train, int from, int to,
                                      int date, int i, int flags, int* flag, char const** code,
                                      char const** control) {
  api::ProcessedRemarkOut& out = Buffers().TrRem1ProcessExt;
  std::string& controlOut = Buffers().TrRem1ProcessExtControl;
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!CheckRemark(t, language, train, i)) return nullptr;
    // The stations are passed by address, so the check may replace their values. The Journey below
    // has to be built after it, from the checked values.
    if (!api::CheckOptionalStation(*t, &from) || !api::CheckOptionalStation(*t, &to))
      return nullptr;
    RemarkParts parts;
    // This call both decides and delivers: it tests the remark against the journey and fills the
    // parts used below. A null result can therefore mean that the remark does not hold for this
    // journey, not just that an argument was wrong.
    if (!GeneralRemarkHolds(*t, language, static_cast<uint32_t>(train), i, Journey{from, to, date},
                            flags, &parts))
      return nullptr;
    // Copied into a kernel buffer, because the local parts end with this call and the caller needs
    // a terminated string. Unlike the text and the code, the control part is handed out without
    // ConvertOut.
    controlOut.assign(parts.Control);
    if (control) *control = controlOut.c_str();
    return HandProcessed(out, *t, parts, flag, code);
  });
}

QO_API int QoTrOwnerExt(int timetable, int train, int from, int to, int date, int const** owners,
                        char const* const** texts) {
  api::OwnersOut& out = Buffers().TrOwnerExt;
  std::vector<TrainOwnerEntry>& entries = out.entries;
  std::vector<int>& ownerOut = out.owners;
  std::vector<std::vector<char>>& textBuffers = out.textBuffers;
  std::vector<char const*>& textOut = out.texts;
  // Both outputs are cleared before the checks, so a result of 0 goes with null pointers.
  if (owners) *owners = nullptr;
  if (texts) *texts = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    if (!api::CheckOptionalStation(*t, &from) || !api::CheckOptionalStation(*t, &to)) return 0;
    GetTrainOwners(*t, static_cast<uint32_t>(train), Journey{from, to, date}, entries);
    ownerOut.clear();
    textOut.clear();
    // One buffer per entry, sized before the loop, since textOut keeps a pointer into each. With a
    // single shared buffer every text would end up as the last one.
    textBuffers.resize(entries.size());
    for (size_t k = 0; k < entries.size(); ++k) {
      ownerOut.push_back(entries[k].Owner);
      // An owner without a text gets null, so callers must test each text. For owners 4 and 7
      // where only 4 has a text, the result is 2, with owners {4, 7} and texts {pointer, null}.
      textOut.push_back(entries[k].Text.empty() ? nullptr
                                                : api::ConvertOut(entries[k].Text, textBuffers[k]));
    }
    // Returning here keeps both outputs null; data() of an empty vector need not be.
    if (entries.empty()) return 0;
    if (owners) *owners = ownerOut.data();
    if (texts) *texts = textOut.data();
    return static_cast<int>(entries.size());
  });
}

QO_API int QoHasLineRem(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t && HasLineRemarks(*t) ? 1 : 0;
  });
}

QO_API int QoTrRem2Count(int timetable, int train) {
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    return static_cast<int>(DayRemarkCount(Kernel().DayRemarks, *t, static_cast<uint32_t>(train)));
  });
}

QO_API char const* QoTrRem2(int timetable, int language, int train, int i, int day_offset,
                            int force) {
  std::string& text = Buffers().TrRem2.text;
  std::vector<char>& out = Buffers().TrRem2.out;
  return api::GuardedExport<char const*>(nullptr, [&]() -> char const* {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    char letter;
    // GetDayRemark takes the language both as index and as letter, so the form that the caller did
    // not give is derived from the other one.
    if (language < kLanguageLetterFloor) {
      if (!api::CheckLanguage(*t, language)) return nullptr;
      // The index is used on the letter table only after CheckLanguage has accepted it.
      letter = t->LanguageLetters[static_cast<size_t>(language)];
    } else {
      letter = static_cast<char>(language);
      // The argument is overwritten with the index that belongs to the letter, so from here on
      // `language` is an index in both cases.
      language = GetLangIndex(*t, letter);
    }
    if (!api::CheckTrain(*t, train)) return nullptr;
    GetDayRemark(Kernel().DayRemarks, *t, language, letter, static_cast<uint32_t>(train), i,
                 day_offset, force != 0, text);
    return api::ConvertOut(text, out);
  });
}

QO_API int QoHaveRem2Txt(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t && HasStoredDayRemarks(*t) ? 1 : 0;
  });
}

QO_API int QoGetLinesCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(LineCount(*t)) : 0;
  });
}

QO_API int QoTrLine(int timetable, int train) {
  // Failure is -1 and not 0, because 0 is itself an index that QoLineDesc looks up.
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return -1;
    return static_cast<int>(TrainLine(*t, static_cast<uint32_t>(train)));
  });
}

QO_API char const* QoLineDesc(int timetable, int language, int line) {
  api::TextOut& out = Buffers().LineDesc;
  return Description(timetable, language, line, false, false, out.text, out.out);
}

QO_API int QoGetOwnersCount(int timetable) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    return t ? static_cast<int>(OwnerCount(*t)) : 0;
  });
}

QO_API int QoTrOwner(int timetable, int train) {
  // As with QoTrLine, failure is -1, so that it cannot be taken for owner 0.
  return api::Export<int>(-1, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t || !api::CheckTrain(*t, train)) return -1;
    return static_cast<int>(TrainOwner(*t, static_cast<uint32_t>(train)));
  });
}

QO_API char const* QoOwnerDesc(int timetable, int language, int owner) {
  api::TextOut& out = Buffers().OwnerDesc;
  return Description(timetable, language, owner, true, false, out.text, out.out);
}

QO_API char const* QoOwnerDescProcess(int timetable, int language, int owner) {
  // Its own buffers, so that the plain and the processed description of an owner can be held at
  // the same time.
  api::TextOut& out = Buffers().OwnerDescProcess;
  return Description(timetable, language, owner, true, true, out.text, out.out);
}

QO_API char const* QoGetField(char const* name, char const* text) {
  std::string& value = Buffers().GetField;
  return api::Export<char const*>(nullptr, [&]() -> char const* {
    std::string_view found;
    // Null means that an argument was null or the field was not found; a field that is found but
    // empty gives an empty string instead.
    if (!name || !text || !GetField(name, text, &found)) return nullptr;
    // A string_view carries no terminator, so the value is copied before it is handed out as a C
    // string.
    value.assign(found);
    return value.c_str();
  });
}

QO_API int QoHasFields(char const* text) {
  // A null text counts as one without fields.
  return api::Export<int>(0, [&] { return text && HasFields(text) ? 1 : 0; });
}

}  // extern "C"

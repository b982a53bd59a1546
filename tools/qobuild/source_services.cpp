/*
 * Reads service codes and everything that refers to them as bits. A code's position in the model's
 * list is also its bit number, so one 64-bit mask can hold any set of codes. ServiceStatement
 * hands out the positions, CodeMask turns ids into a mask, and SetOf stores each different mask
 * once and returns its index for trains and stations to keep.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>

namespace qo::textsource {

uint64_t Compiler::CodeMask(int line, std::vector<std::string> const& codes) const {
  if (codes.empty()) Fail(line, "missing service codes");
  // Codes at positions 0 and 3 give 1 | 8 = 9. The order of the codes and repeated codes make no
  // difference, which is why SetOf can compare masks directly.
  uint64_t mask = 0;
  for (std::string const& c : codes)
    mask |= uint64_t{1} << Named(line, services_, c, "service code");
  return mask;
}

// The set of the codes, shared with every other holder of the same set.
int16_t Compiler::SetOf(int line, std::vector<std::string> const& codes) {
  uint64_t mask = CodeMask(line, codes);
  auto& sets = model().service_codes.sets;
  auto it = std::find(sets.begin(), sets.end(), mask);
  if (it != sets.end()) return static_cast<int16_t>(it - sets.begin());
  // The limit keeps the largest index at 32766, which fits in int16_t.
  if (sets.size() >= 0x7FFF) Fail(line, "more than 32767 sets of service codes");
  sets.push_back(mask);
  return static_cast<int16_t>(sets.size() - 1);
}

// "service ID NAME [symbol=TEXT] [role=1..4] [barrier-free]" + "long TEXTS"
void Compiler::ServiceStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "service");
  std::string id = a.Word("service code id");
  writer::ServiceCode code;
  code.name = OneText(a, "service code name");
  if (auto v = a.Option("symbol")) code.short_text = *v;
  size_t index = model().service_codes.codes.size();
  // Beyond 64 codes the position would no longer be a valid shift for a 64-bit mask, so this check
  // comes before the shift below.
  if (index >= 64) Fail(line, "a timetable has at most 64 service codes");
  if (auto v = a.Option("role")) {
    int role = static_cast<int>(Integer(line, *v, "role", 1, 4));
    // A slot below zero is free; otherwise it holds the index of the code that fills the role.
    int32_t& slot = model().service_codes.roles[role - 1];
    if (slot >= 0) Fail(line, "role " + *v + " is filled twice");
    slot = static_cast<int32_t>(index);
    NeedVersion(line, role == 4 ? 21 : 14, "service-code role " + *v);
  }
  while (a.More()) {
    if (a.Word("'barrier-free'") != "barrier-free")
      Fail(line, "a service code takes the word 'barrier-free' after its name");
    model().service_codes.barrier_free_station_mask |= uint64_t{1} << index;
  }
  a.Finish();
  LongLines(s, "a service code", "description", code.description);
  Declare(line, services_, id, static_cast<int>(index), "service code");
  model().service_codes.codes.push_back(std::move(code));
  NeedVersion(line, 12, "a service code");
}

// "service-filter LETTER CODE... [id=N]"
void Compiler::ServiceFilterStatement(Args& a) {
  int line = a.line();
  std::string letter = a.Word("filter letter");
  if (letter.size() != 1 || static_cast<unsigned char>(letter[0]) >= 0x80)
    Fail(line, "a filter letter is one character, not '" + letter + "'");
  auto& c = model().service_codes;
  if (c.filter_letters.find(letter[0]) != std::string::npos)
    Fail(line, "filter letter " + letter + " is given twice");
  std::vector<std::string> codes;
  while (a.More()) codes.push_back(a.Word("service code"));
  // Letter, mask and id of a filter share one position in three parallel lists, so each statement
  // has to add to all three.
  c.filter_letters += letter;
  c.letter_masks.push_back(CodeMask(line, codes));
  int32_t id = 0;
  if (auto v = a.Option("id"))
    id = static_cast<int32_t>(Integer(line, *v, "filter id", INT32_MIN, INT32_MAX));
  c.filter_ids.push_back(id);
  NeedVersion(line, 22, "a service filter");
}

// "service-types by-day=TYPE,... by-section=TYPE,..."
void Compiler::ServiceTypesStatement(Args& a) {
  int line = a.line();
  // Train types at indexes 0 and 2 give 1 | 4 = 5. A mask is replaced as a whole, and an option
  // that is not given leaves its mask alone.
  auto bits = [&](std::string const& list) {
    uint32_t mask = 0;
    for (std::string const& type : Split(list))
      mask |= 1u << Named(line, types_, type, "train type");
    return mask;
  };
  if (auto v = a.Option("by-day")) model().service_codes.day_type_mask = bits(*v);
  if (auto v = a.Option("by-section")) model().service_codes.section_type_mask = bits(*v);
  NeedVersion(line, 22, "service-code train types");
}

}  // namespace qo::textsource

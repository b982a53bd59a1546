#pragma once
// A name search's text, prepared once per keystroke (station_search.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qo {

inline constexpr size_t kMaxSearchTextLength = 99;
inline constexpr int kMaxSearchWords = 7;

struct NameQuery {
  bool fold = false;       // diacritics-insensitive
  bool substring = false;  // '*'
  bool domestic = false;   // '@'
  int mode = 2;            // name mode of the names compared
  std::string whole;       // the folded text without its leading '*' and '@'
  struct Word {
    uint16_t begin = 0, length = 0;
  };
  std::array<Word, kMaxSearchWords> words{};
  int wordCount = 0;
  uint8_t first = 0, second = 0;  // plain letters beginning the first word (0: none)
};

}  // namespace qo

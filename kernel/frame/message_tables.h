#pragma once
// The kernel's message tables: one table of 100 texts per language. Entries
// 0..46 hold the words of generated remark texts, entry 47 + n the text of
// error code n. Texts are Windows-1250; an entry without a text is "".

namespace qo {

enum KernelLanguage : int {
  KernelLangCzech = 0,
  KernelLangEnglish = 1,
  KernelLangGerman = 2,
  KernelLangSlovak = 3,
  KernelLangPolish = 4,
};

inline constexpr int kKernelLanguageCount = 5;
inline constexpr int kKernelTextEntries = 100;
inline constexpr int kErrorTextBase = 47;

// 'E' English, 'G' German, 'P' Polish, 'S' Slovak, any other letter Czech.
KernelLanguage LanguageOfLetter(char letter);

// Whether remark texts take the second (symbol) marker pair: in every
// language but English, and in English when the caller forces it.
inline bool SecondMarkerPairWanted(KernelLanguage language, bool force) {
  return force || language != KernelLangEnglish;
}

// Entry of the language's table. Every text is made in the language its
// caller names (by letter, LanguageOfLetter), so no table is "current"
// between calls.
const char* KernelText(KernelLanguage language, int entry);

}  // namespace qo

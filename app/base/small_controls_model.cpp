/*
 * Computes the decisions of small dialog controls as plain functions of their inputs, with no
 * window involved. Positions and ratios are worked out in 64 bits and then narrowed to int. The
 * file name functions build on each other: FileKindOfName reads the extension, NameWithKind
 * replaces it, and FileNameForKind and FollowFileType choose between the two.
 */
#include "small_controls_model.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "shell/string_ids.h"
#include "shell/string_table.h"

namespace vemo {

int SplitTrack::Clamp(int position) const {
  long long length = static_cast<long long>(end) - start;
  // With start 100, end 500 and both margins 1000, the length is 400 and the bar stays within 140
  // and 460. Should the margins overlap, a position below the lower bound is tested first and gets
  // that bound.
  int lower = static_cast<int>(start + length * lower_margin / kScale);
  int upper = static_cast<int>(end - length * upper_margin / kScale);
  if (position < lower) return lower;
  if (position > upper) return upper;
  return position;
}

int SplitTrack::Ratio(int position) const {
  // No stretch yet: nothing to divide by.
  if (!HasRange()) return 0;
  // With start 100, end 500 and no margins, position 200 gives 100 * 10000 / 400 = 2500.
  long long offset = static_cast<long long>(Clamp(position)) - start;
  return static_cast<int>(std::clamp(offset * kScale / (static_cast<long long>(end) - start), 0LL,
                                     static_cast<long long>(kScale)));
}

int NumEditModel::Leave(int value, bool* refused) const {
  *refused = !InRange(value);
  return *refused ? last_ : value;
}

int LeadingNumber(std::string_view text) {
  text = text.substr(0, 99);
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  long long value = 0;
  // The cap applies after each digit, so the product cannot overflow; "-99999999999" ends as
  // -INT_MAX.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX));
  return static_cast<int>(negative ? -value : value);
}

namespace {

bool Takes(int character, std::string_view allowed) {
  if (character < 32 || character == 127) return true;
  // The test against 128 comes before the cast, since a larger code could be cut down to an
  // allowed char.
  return character < 128 && allowed.find(static_cast<char>(character)) != std::string_view::npos;
}

}  // namespace

bool DateTimeFieldTakes(int character) { return Takes(character, " .,:/0123456789"); }

bool NumberFieldTakes(int character) { return Takes(character, "0123456789"); }

namespace {

std::string_view NameOf(std::string_view path) {
  size_t name_start = path.find_last_of("/\\");
  return name_start == std::string_view::npos ? path : path.substr(name_start + 1);
}

}  // namespace

int FileKindOfName(std::string_view path) {
  std::string_view name = NameOf(path);
  size_t dot = name.rfind('.');
  // A leading dot starts a name, not an extension: ".txt" gives -1.
  if (dot == std::string_view::npos || dot == 0) return -1;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "txt") return 0;
  if (extension == "rtf") return 1;
  if (extension == "htm" || extension == "html") return 2;
  return -1;
}

std::string FileNameForKind(std::string_view path, int kind) {
  if (FileKindOfName(path) >= 0) return std::string(path);
  return NameWithKind(path, kind);
}

FileTypeStep FollowFileType(std::string const& name, int kind, int last_kind) {
  // A newly chosen type wins over the typed extension: "a.txt" with kind 1 after 0 becomes
  // "a.rtf". A name that is empty or just a folder stays as typed.
  if (kind != last_kind) return {NameOf(name).empty() ? name : NameWithKind(name, kind), kind};
  int typed = FileKindOfName(name);
  return {name, typed >= 0 ? typed : kind};
}

std::string NameWithKind(std::string_view path, int kind) {
  if (kind < 0 || kind >= static_cast<int>(kOutputFileKinds.size())) return std::string(path);
  size_t name_start = path.find_last_of("/\\");
  name_start = name_start == std::string_view::npos ? 0 : name_start + 1;
  std::string_view folder = path.substr(0, name_start), name = path.substr(name_start);
  // The dot is sought after the folder is split off, so "a.b/list" with kind 0 becomes
  // "a.b/list.txt".
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::string result(folder);
  if (name.empty()) {
    std::string_view fallback = LoadResString(sid::kDefaultPrintFile);
    result += fallback.substr(0, fallback.find('.'));
  } else {
    result += name;
  }
  result += '.';
  for (char c : kOutputFileKinds[static_cast<size_t>(kind)])
    result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

BigIconLayout LayOutBigIcon(int icon_width, int icon_height, int factor, int client_width,
                            int client_height, bool centre_x, bool centre_y) {
  BigIconLayout layout;
  layout.factor = std::max(factor, 1);
  layout.width = icon_width * layout.factor + 8;
  layout.height = icon_height * layout.factor + 8;
  // Too little room: the icon at its own size.
  if (client_width < layout.width || client_height < layout.height) {
    layout.factor = 1;
    layout.width = icon_width + 8;
    layout.height = icon_height + 8;
  }
  // A 32 pixel icon at factor 3 needs 104; in a client width of 100 it falls back to 40 and moves
  // by 30.
  if (centre_x) layout.dx = (client_width - layout.width) / 2;
  if (centre_y) layout.dy = (client_height - layout.height) / 2;
  return layout;
}

}  // namespace vemo

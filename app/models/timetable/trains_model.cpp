/*
 * Holds the rows of the trains list and translates between row and train numbers. Fill decides
 * whether a filter applies and sizes an empty row cache; row() then fetches a train's texts from
 * the kernel on first use. Without a filter row and train are the same number; with one, an
 * ascending list of trains maps between them. The selection, title and search functions build on
 * this mapping, so a new Fill changes what a row number means.
 */
#include "trains_model.h"

#include <algorithm>
#include <cstdio>

#include "shell/string_table.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

// Bits of the train's type word that choose the row's overlay; the first wins when both are set.
constexpr unsigned kOverlayBit1 = 0x8000000, kOverlayBit2 = 0x10000000;
// Not a type the user filters by: the train runs in variants.
constexpr unsigned kVariantBit = 0x4000000;

}  // namespace

std::vector<int> FilterTrains(std::vector<unsigned> const& type_words, int train_count,
                              unsigned mask) {
  std::vector<int> trains;
  trains.reserve(static_cast<size_t>(std::max(train_count, 0)));
  // A train stays when its word has no bit outside the mask: with mask 6, word 2 stays and word 10
  // goes, as its bit 8 is not allowed. With no words at all every train stays, but trains beyond
  // the end of a shorter list are dropped. The result is ascending, which RowOf needs.
  for (int t = 0; t < train_count; ++t)
    if (type_words.empty() ||
        (t < static_cast<int>(type_words.size()) && (type_words[t] & ~mask) == 0))
      trains.push_back(t);
  return trains;
}

void TrainRows::Clear() {
  list_.clear();
  rows_.clear();
  count_ = 0;
}

int TrainRows::Fill(CConnDoc& doc, int keep) {
  IKernel& kernel = doc.kernel();
  doc_ = &doc;
  timetable_ = doc.current_timetable();
  kind_ = kernel.QoTrCategory(timetable_, nullptr);
  language_ = std::max(kernel.QoGetLangIndex(timetable_, doc.context().language_letter), 0);
  int trains = kernel.QoTrCount(timetable_);
  kernel.QoError();
  filtered_ = !doc.IsDefaultParameters() || doc.context().ActiveOnly();
  if (filtered_) {
    // Runs before the type words are read, so the filter works on the state this call leaves.
    if (doc.context().ActiveOnly() && doc.context().mark_invalid_trains)
      doc.context().mark_invalid_trains(timetable_);
    list_ = FilterTrains(kernel.QoTrTypes(timetable_), trains, doc.GetTypeMask(true));
    kernel.QoError();
    count_ = static_cast<int>(list_.size());
  } else {
    list_.clear();
    count_ = trains;
  }
  // Drops every cached row, since the row numbers may now mean other trains.
  rows_.assign(static_cast<size_t>(count_), std::nullopt);
  // Train 0 is a train like any other: a kept selection of it stays.
  int row = keep >= 0 ? RowOf(keep) : 0;
  // A kept train that is filtered out falls back to row 0. An empty list also returns 0, for which
  // TrainOf gives -1.
  return std::max(row, 0);
}

int TrainRows::TrainOf(int row) const {
  if (row < 0 || row >= count_) return -1;
  return filtered_ ? list_[row] : row;
}

int TrainRows::RowOf(int train) const {
  if (train < 0) return -1;
  if (!filtered_) return train < count_ ? train : -1;
  // Binary search, valid only because the list is ascending; lower_bound may land on the next
  // larger train, hence the equality check.
  auto it = std::lower_bound(list_.begin(), list_.end(), train);
  return it != list_.end() && *it == train ? static_cast<int>(it - list_.begin()) : -1;
}

// The reference points into the cache and holds until the next Fill or Clear.
TrainRow const& TrainRows::row(int r) const {
  static TrainRow const kEmpty;
  if (r < 0 || r >= count_) return kEmpty;
  std::optional<TrainRow>& slot = rows_[r];
  if (slot) return *slot;
  // The empty row is not stored, so a later call tries again once the model is no longer busy.
  if (busy_ && busy_()) return kEmpty;
  IKernel& kernel = doc_->kernel();
  int train = TrainOf(r);
  TrainRow made;
  std::string number, name, type;
  int type_index = -1;
  if (!kernel.QoTrainStationInfoExt(timetable_, language_, train, -1, -1, -1, &number, &name, &type,
                                    &type_index, nullptr))
    kernel.QoError();
  // Bus and air rows show number, name and marks; other kinds show type, number, and the name with
  // the marks behind it.
  bool number_first = kind_ == kKindBus || kind_ == kKindAir;
  made.number = number;
  made.type_index = type_index;
  made.cells[1] = number_first ? number : type;
  made.cells[2] = number_first ? name : number;
  std::string tail = number_first ? std::string() : name;
  MarkTexts marks = doc_->Marks();
  marks.AppendTrainMarks(timetable_, train, -1, -1, 0, &tail, "{", "}");
  // With no name in front, leading blanks would indent the marks. When only blanks are found, the
  // limit to size() erases them all.
  if (number_first) tail.erase(0, std::min(tail.find_first_not_of(' '), tail.size()));
  made.cells[3] = std::move(tail);
  unsigned word = kernel.QoTrType(timetable_, train);
  kernel.QoError();
  made.overlay = word & kOverlayBit1 ? 1 : word & kOverlayBit2 ? 2 : 0;
  slot = std::move(made);
  return *slot;
}

CSelTrainRec TrainRows::SelTrain(int row) const {
  CSelTrainRec record;
  int train = TrainOf(row);
  if (train < 0) return record;
  record.valid = 1;
  record.timetable = timetable_;
  record.shown_train = record.train = train;
  record.station = record.second_station = -1;
  return record;
}

std::string TrainRows::PositionText(int row) const {
  if (row < 0 || row >= count_) return {};
  char buffer[96];
  // Rows count from 1 for the reader; a text over 95 bytes is cut to fit the buffer.
  std::snprintf(buffer, sizeof buffer,
                std::string(LoadResString(kind_ == kKindAir ? 359 : 358)).c_str(), row + 1, count_);
  return buffer;
}

std::string TrainRows::Title(int row) const {
  int train = TrainOf(row);
  if (train < 0 || !doc_) return {};
  return doc_->Marks().FormatTrainTitle(timetable_, language_, train, -1, -1, -1);
}

// Skips neighbouring rows with the same number: for 5, 5, 7 a forward jump from row 0 gives row 2.
// Going back lands on the last row of the previous number. -1 means there is no such row.
int TrainRows::JumpLine(int row, bool forward) const {
  if (row < 0 || row >= count_) return -1;
  std::string const number = this->row(row).number;
  if (forward) {
    for (int r = row + 1; r < count_; ++r)
      if (this->row(r).number != number) return r;
  } else {
    for (int r = row - 1; r >= 0; --r)
      if (this->row(r).number != number) return r;
  }
  return -1;
}

int TrainRows::Find(int start, std::string const& mask) const {
  if (!doc_ || count_ == 0) return -1;
  IKernel& kernel = doc_->kernel();
  // With a filter the kernel gets the train list to search; a hit outside the current rows counts
  // as not found.
  int found =
      kernel.QoSearchTrain(timetable_, start, mask, 1, static_cast<int>(doc_->GetTypeMask(true)),
                           filtered_ ? list_.data() : nullptr, filtered_ ? count_ : 0);
  kernel.QoError();
  return found >= 0 && found < count_ ? found : -1;
}

bool AddTrainTypeToMask(CConnDoc& doc, int train) {
  int t = doc.current_timetable();
  if (train < 0 || t < 0 || t >= static_cast<int>(doc.type_masks().size())) return false;
  // The variant bit is no filter type, so it is removed before the train's types are allowed.
  unsigned word = doc.kernel().QoTrType(t, train) & ~kVariantBit;
  doc.kernel().QoError();
  return doc.AllowTypes(word);
}

}  // namespace vemo

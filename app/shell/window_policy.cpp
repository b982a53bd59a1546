/*
 * Decides by counting and scanning the frame records in the order given, and answers with an index
 * into that span. The caller must therefore apply the index to the same list it described, before
 * any frame opens or closes.
 */
#include "shell/window_policy.h"

namespace vemo {
namespace {

constexpr int kConnectionKind = 5000;

}  // namespace

int CountFramesOfKind(std::span<const OpenFrameInfo> frames, int kind) {
  int count = 0;
  for (auto const& frame : frames) count += frame.kind == kind;
  return count;
}

bool CanOpenNewFrame(std::span<const OpenFrameInfo> frames, int kind) {
  return CountFramesOfKind(frames, kind) < kMaxFramesPerKind;
}

OpenDecision DecideFindOrOpen(std::span<const OpenFrameInfo> frames, int kind, int timetable,
                              bool new_requested, int except) {
  bool connections = kind == kConnectionKind;
  // `except` holds back a frame for connections only; for other kinds it has no effect.
  auto eligible = [&](int i) { return frames[i].kind == kind && !(connections && i == except); };
  int count = static_cast<int>(frames.size());
  if (!new_requested)
    for (int i = 0; i < count; ++i)
      if (eligible(i) && (connections || frames[i].timetable == timetable))
        return {OpenAction::kFocus, i, true};
  // The count includes the excepted frame. With three connection frames and `except` 0, the answer
  // is frame 1, the first eligible one in the list if it is of that kind.
  if (CountFramesOfKind(frames, kind) >= kMaxFramesPerKind)
    for (int i = 0; i < count; ++i)
      if (eligible(i)) return {OpenAction::kFocus, i, connections};
  return {OpenAction::kOpenNew, -1, false};
}

void RandomPlacement(PlaceRect const& area, int width, int height, std::mt19937& random, int* x,
                     int* y) {
  // In an area 1000 wide a window of 900 leaves 100, so x runs from area.x to area.x + 100
  // inclusive. A window wider than the area leaves 0 and sits at area.x.
  int free_x = area.width > width ? area.width - width : 0;
  int free_y = area.height > height ? area.height - height : 0;
  *x = area.x + std::uniform_int_distribution<int>(0, free_x)(random);
  *y = area.y + std::uniform_int_distribution<int>(0, free_y)(random);
}

}  // namespace vemo

#pragma once
// Records what a model told the user and answers its boxes: by string id
// from `answers`, else the first button (OK, or Yes).
#include <map>
#include <string>
#include <vector>

#include "base/messages.h"

namespace vemo::test {

class RecordingMessages : public IMessages {
 public:
  std::vector<std::string> boxes;  // "id: text"
  std::vector<std::string> statuses;
  int beeps = 0;
  std::map<int, MessageAnswer> answers;

  MessageAnswer Box(int id, std::string const& text, MessageIcon, MessageButtons buttons) override {
    boxes.push_back(std::to_string(id) + ": " + text);
    auto it = answers.find(id);
    if (it != answers.end()) return it->second;
    return buttons == MessageButtons::kYesNo || buttons == MessageButtons::kYesNoCancel
               ? MessageAnswer::kYes
               : MessageAnswer::kOk;
  }
  void Beep() override { ++beeps; }
  void Status(std::string const& text) override { statuses.push_back(text); }
};

}  // namespace vemo::test

#pragma once
// The message service of a window: boxes over the window, the system's
// beep, and the status line of its frame.
#include <functional>

#include "base/messages.h"

class wxWindow;

namespace vemo {

class WxMessages : public IMessages {
 public:
  // `status` writes the frame's status line; none: status texts are dropped.
  WxMessages(wxWindow* parent, std::function<void(std::string const&)> status)
      : parent_(parent), status_(std::move(status)) {}

  MessageAnswer Box(int id, std::string const& text, MessageIcon icon,
                    MessageButtons buttons) override;
  void Beep() override;
  void Status(std::string const& text) override;

 private:
  wxWindow* parent_;
  std::function<void(std::string const&)> status_;
};

// The messages of what belongs to no one window (the print engine): boxes
// over the window that is the main one when they come, the status line of
// its frame.
class MainWindowMessages : public IMessages {
 public:
  MessageAnswer Box(int id, std::string const& text, MessageIcon icon,
                    MessageButtons buttons) override;
  void Beep() override;
  void Status(std::string const& text) override;
};

}  // namespace vemo

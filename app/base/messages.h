#pragma once
// What the windows tell the user, behind one service: message boxes (with
// the answer), beeps for refused actions, and texts for the frame's status
// line. The program shows them with its windows (WxMessages); tests record
// them and answer boxes from a table, so that no modal box ever waits for a
// hand that is not there.
#include <string>

#include "shell/load_ui.h"

namespace vemo {

class IKernel;

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

class IMessages {
 public:
  virtual ~IMessages() = default;
  // `id` is the string id the text was made from (0 for none). Called on
  // the GUI thread.
  virtual MessageAnswer Box(int id, std::string const& text, MessageIcon icon,
                            MessageButtons buttons = MessageButtons::kOk) = 0;
  virtual void Beep() = 0;
  // The frame's status line; an empty text asks for the idle text.
  virtual void Status(std::string const& text) = 0;
};

// A kernel call failed with `code`: nothing for 0, a box for an internal
// fault (31), else the kernel's text in the status line, in the program's
// language.
void ReportKernelError(IMessages& messages, IKernel& kernel, int code, char language);

}  // namespace vemo

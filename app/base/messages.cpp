/*
 * Fetches the kernel's text before choosing the outlet, so box and status line word an error
 * alike.
 */
#include "messages.h"

#include "kernel.h"

namespace vemo {

void ReportKernelError(IMessages& messages, IKernel& kernel, int code, char language) {
  if (code == 0) return;
  std::string text = kernel.QoErrorText(code, language);
  if (code == 31)
    messages.Box(0, text, MessageIcon::kStop);
  else
    messages.Status(text);
}

}  // namespace vemo

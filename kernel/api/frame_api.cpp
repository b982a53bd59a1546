// Library frame exports: errors, version, timetable count, text mode.
#include <array>
#include <cstring>

#include "Qo.h"
#include "api/loaded_instance.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "frame/message_tables.h"
#include "text/text_convert.h"

using namespace qo;

extern "C" {

QO_API int QoError(void) { return TakeKernelError(); }

QO_API int QoPeekError(void) { return PeekKernelError(); }

QO_API const char* QoErrorText(int code, char language) {
  std::array<char, 100>& buffer = Kernel().Buffers.Frame.ErrorText;
  return api::Export<const char*>(buffer.data(), [&] {
    buffer[0] = '\0';
    // This bound keeps kErrorTextBase + code at or below kKernelTextEntries - 1, the last entry of
    // the table. A negative or larger code skips the copy and the caller gets the empty string set
    // above.
    if (code >= 0 && code <= kKernelTextEntries - 1 - kErrorTextBase) {
      std::strncpy(buffer.data(), KernelText(LanguageOfLetter(language), kErrorTextBase + code),
                   buffer.size() - 1);
      // strncpy writes no terminator when the source has 99 characters or more, so the last byte
      // is set here.
      buffer.back() = '\0';
    }
    return ConvertTextOut(buffer.data());
  });
}

QO_API const char* QoVer(void) { return "1.85.01"; }

QO_API int QoQoCount(void) { return TheLoaded().Count(); }

QO_API int QoSetDia(int mode) {
  SetTextMode(mode);
  return mode;
}

}  // extern "C"

/*
 * Checks handle arguments by address before anything is read through them. The Checked functions
 * resolve a handle only once KnownHandle accepts it, while HandOut and TakeBack keep the registry
 * in step with what callers own.
 */
#include "api/handle_check.h"

#include "api/kernel_context.h"
#include "api/search_instance.h"
#include "frame/error_codes.h"
#include "frame/kernel_error.h"

namespace qo::api {

bool KnownHandle(void const* handle) {
  // The current handle's own address is given out too (QoSetSearchAllowed
  // answers with it).
  if (!handle || handle == &TheSearch().Handle || Kernel().Handles.Knows(handle)) return true;
  SetKernelError(ErrConnListReleased);
  return false;
}

SearchHandle* CheckedLiveHandle(void* handle) {
  return KnownHandle(handle) ? LiveHandle(TheSearch(), handle) : nullptr;
}

Connection* CheckedConnection(void* handle, int connection) {
  return KnownHandle(handle) ? FindConnection(TheSearch(), handle, connection) : nullptr;
}

void HandOut(void const* handle) { Kernel().Handles.Add(handle); }

bool TakeBack(void const* handle) {
  // Unlike KnownHandle, this refuses null and the current handle's address unless HandOut
  // registered them.
  if (!Kernel().Handles.Knows(handle)) {
    SetKernelError(ErrConnListReleased);
    return false;
  }
  Kernel().Handles.Remove(handle);
  return true;
}

}  // namespace qo::api

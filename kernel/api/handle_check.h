#pragma once
// Opaque handles are checked on entry. The kernel records every handle it
// gives out and forgets it when the caller gives it back; an export that
// is passed a pointer the kernel never made, or one it has freed, refuses
// it with error 30 (the connection list is gone) before reading a byte
// through it. The record holds addresses only, so a wrong pointer is never
// dereferenced to find out.
#include <unordered_set>

#include "search/search_handle.h"

namespace qo::api {

class HandleRegistry {
 public:
  void Add(void const* handle) { live_.insert(handle); }
  void Remove(void const* handle) { live_.erase(handle); }
  bool Knows(void const* handle) const { return live_.count(handle) != 0; }

 private:
  std::unordered_set<void const*> live_;
};

// A handle argument: null or the address of the kernel's current handle,
// or one the kernel gave out and still knows. False, with error 30 set,
// for any other.
bool KnownHandle(void const* handle);

// LiveHandle and FindConnection of a handle argument checked first.
SearchHandle* CheckedLiveHandle(void* handle);
Connection* CheckedConnection(void* handle, int connection);

// The caller owns `handle` from now on.
void HandOut(void const* handle);
// The caller gives back a handle it owns: true when the kernel gave it
// out, and forgets it; else false with error 30 set, and the caller's
// pointer must not be freed.
bool TakeBack(void const* handle);

}  // namespace qo::api

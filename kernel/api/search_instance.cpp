/*
 * Fetches the search from the kernel context on every call.
 */
#include "api/search_instance.h"

#include "api/kernel_context.h"

namespace qo {

SearchContext& TheSearch() { return Kernel().Search; }

}  // namespace qo

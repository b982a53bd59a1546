#pragma once
// The search context the exports share: the kernel context's search, as the
// caller sees it (settings set by one export hold for the next search).
#include "search/search_context.h"

namespace qo {

SearchContext& TheSearch();

}  // namespace qo

#include "api/search_instance.h"

#include "load/loaded_set.h"

namespace qo {

SearchContext& TheSearch() {
  static SearchContext context(LoadedSet(), LoadedSetIndex());
  return context;
}

}  // namespace qo

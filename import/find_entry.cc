/*
 * Scans the loaded record list forward from start; passing the last hit plus one walks a category
 * in list order.
 */
#include "import/find_entry.h"

#include "import/import_state.h"

namespace quillet::import {

std::int32_t findEntry(format::RecordCategory category, std::int32_t start) {
  if (!importState.entries || start < 0) return kNoIndex;
  for (std::int32_t i = start; i < importState.entryCount; ++i) {
    if (format::categoryOf(importState.entries[i].attributes) == category) return i;
  }
  return kNoIndex;
}

}  // namespace quillet::import

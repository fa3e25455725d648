/*
 * Holds the process's single reading state and the reset that returns it to its initial values.
 */
#include "import/import_state.h"

namespace quillet::import {

ImportState importState;

void emptyImportState() {
  importState.file.close();
  importState.file = platform::BufferedReader();
  importState.entries.reset();
  importState.entryCount = 0;
  importState.labelsIndex = kNoIndex;
  importState.firstDataIndex = kNoIndex;
  importState.preferencesIndex = kNoIndex;
  importState.typesIndex = kNoIndex;
  importState.lengthsIndex = kNoIndex;
  importState.currentIndex = kNoIndex;
  importState.typeTextPositions.fill(0);
  // Runs are keyed by file position, so kept ones would give false text ends in another file.
  importState.textRuns.clear();
}

}  // namespace quillet::import

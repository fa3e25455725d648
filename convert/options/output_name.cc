/*
 * Turns the requested output path into the database's path by editing the string alone.
 */
#include "convert/options/output_name.h"

namespace quillet::convert {

std::string outputName(std::string_view outputPath) {
  if (outputPath.empty()) return std::string(kDefaultOutputName);
  const std::size_t lastSeparator = outputPath.find_last_of("\\/");
  const std::size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const std::size_t stop = outputPath.rfind('.');
  // A full stop before nameStart belongs to a folder; one at nameStart counts: "dir/.x" gives
  // "dir/.pdb".
  if (stop != std::string_view::npos && stop >= nameStart) outputPath = outputPath.substr(0, stop);
  std::string name(outputPath);
  name += kDatabaseExtension;
  return name;
}

}  // namespace quillet::convert

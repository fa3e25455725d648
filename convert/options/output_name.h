#ifndef QUILLET_CONVERT_OPTIONS_OUTPUT_NAME_H
#define QUILLET_CONVERT_OPTIONS_OUTPUT_NAME_H

#include <string>
#include <string_view>

namespace quillet::convert {

// The file written when a conversion is given no output path, in the current folder.
inline constexpr std::string_view kDefaultOutputName = "quillet.pdb";
inline constexpr std::string_view kDatabaseExtension = ".pdb";

// The file a conversion writes for outputPath: kDefaultOutputName when it is empty; otherwise
// outputPath with ".pdb" in place of its file name's extension (from the last full stop of the
// part after the last '\' or '/'), or with ".pdb" appended when the file name has no full stop.
// A full stop in a folder name never counts: "C:\my.data\list" gives "C:\my.data\list.pdb".
std::string outputName(std::string_view outputPath);

}  // namespace quillet::convert

#endif

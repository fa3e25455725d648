#ifndef QUILLET_OWN_AIDE_INSTALL_QUEUE_H
#define QUILLET_OWN_AIDE_INSTALL_QUEUE_H

#include <cstdint>
#include <string>

namespace instaide {

// Copies the file at path into <aide folder>/<user>/Install/ through a new file that then
// replaces a queued file of the same name; a file that is the queued one already stays as it
// is. The user's folder and its Install folder must not be links. Gives PLT_OK or a failure
// code of inst_aide.h.
std::int32_t queueFile(const std::string& user, const std::string& path);

// Removes the file named like the last part of file from the user's queue. Gives PLT_OK or a
// failure code of inst_aide.h.
std::int32_t withdrawFile(const std::string& user, const std::string& file);

}  // namespace instaide

#endif

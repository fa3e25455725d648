/*
 * Examines a file by reading it, before any loader sees it, and words the first obstacle found.
 * The checks build on each other: the header's fields can be read through this system's structs
 * only once class and byte order are known to match, and the segments can be checked only once the
 * program header table is known to lie within the file. An empty result means that every check
 * passed.
 */
#include "platform/posix/elf_file.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <vector>

#include "platform/file.h"

namespace quillet::platform::posix {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

// The ELF header of the module holding this code, as the loader mapped it.
const Header* ownHeader() {
  Dl_info info;
  if (::dladdr(reinterpret_cast<const void*>(&elfFileProblem), &info) == 0) return nullptr;
  return static_cast<const Header*>(info.dli_fbase);
}

bool readAt(File& file, std::uint64_t offset, void* into, std::size_t size) {
  return file.seek(static_cast<std::int64_t>(offset)) &&
         file.read(into, size) == static_cast<std::int64_t>(size);
}

// Whether [offset, offset + size) lies within a file of fileSize bytes.
bool within(std::uint64_t offset, std::uint64_t size, std::uint64_t fileSize) {
  // Subtracting after the first comparison avoids the overflow that offset + size could have. In a
  // file of 100 bytes, offset 90 with size 20 fails, as 20 is more than the 10 bytes left.
  return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

std::string elfFileProblem(const std::string& path) {
  std::string why;
  File file = File::openRegular(path.c_str(), false, &why);
  if (!file.isOpen()) return why;
  const std::int64_t size = file.seekEnd();
  Header header;
  // A file shorter than the header fails here too, since readAt takes a short read for a failure.
  if (size < 0 || !readAt(file, 0, &header, sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "it is not an ELF file";
  }
  const Header* own = ownHeader();
  if (own == nullptr || header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own->e_ident[EI_DATA] || header.e_machine != own->e_machine) {
    return "it is an ELF file for another kind of machine";
  }
  if (header.e_type != ET_DYN) return "it is an ELF file but no shared library";
  const auto fileSize = static_cast<std::uint64_t>(size);
  if (header.e_phentsize != sizeof(ProgramHeader) ||
      !within(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ProgramHeader), fileSize)) {
    return "it is cut short or damaged: its program headers lie beyond its end";
  }
  std::vector<ProgramHeader> segments(header.e_phnum);
  if (!segments.empty() &&
      !readAt(file, header.e_phoff, segments.data(), segments.size() * sizeof(ProgramHeader))) {
    return "a read of it failed";
  }
  for (const ProgramHeader& segment : segments) {
    // Only the bytes taken from the file count: p_memsz may be larger, and the loader fills that
    // remainder with zeros.
    if (segment.p_type == PT_LOAD && !within(segment.p_offset, segment.p_filesz, fileSize)) {
      return "it is cut short or damaged: a loadable segment reaches beyond its end";
    }
  }
  return {};
}

}  // namespace quillet::platform::posix

#include "cli/source_preparation.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>

#include "cli/byte_source.h"
#include "cli/decoded_text.h"
#include "cli/dialect_reader.h"
#include "cli/escaped_text.h"
#include "cli/exit_codes.h"
#include "cli/refusal.h"
#include "cli/source_text.h"
#include "cli/steady_bytes.h"
#include "platform/temporary_file.h"

namespace quillet::cli {
namespace {

// A source larger than this cannot give a database the library writes; it is not read.
constexpr std::uintmax_t kLargestSource = std::uintmax_t{1} << 31;

// A command-line text in the set of the source's text, so that labels compare as bytes; as it
// is when it cannot be converted (it then names no label).
std::string inSet(const std::string& text, const platform::CharacterSet& set) {
  const platform::CharacterSet& arguments = platform::argumentCharacterSet();
  if (&arguments == &set) return text;
  const platform::Converted utf8 = platform::decodeToUtf8(arguments, text);
  if (!utf8.complete()) return text;
  if (&set == &platform::utf8Set()) return utf8.bytes;
  const platform::Converted converted = platform::encodeFromUtf8(set, utf8.bytes, false);
  return converted.complete() ? converted.bytes : text;
}

// What keeps the source from being read, or nothing when it can be.
std::string sourceProblem(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return "there is no such file; check the name";
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return "it is a folder; give the text file to convert";
  }
  if (status.type() != std::filesystem::file_type::regular) {
    return "it is no regular file (a device, pipe or socket); save the text as a file first";
  }
  if (std::filesystem::file_size(path, error) > kLargestSource) {
    return "it is larger than 2 GiB, more than any database holds; split it into smaller files";
  }
  return {};
}

}  // namespace

int prepareSource(const SourceRequest& request, PreparedSource& prepared) {
  const std::string& path = request.shown;
  const std::string& sourceFile = request.sourceFile;
  const std::string& written = request.written;
  const platform::CharacterSet& device = *request.device;
  if (std::string problem = sourceProblem(sourceFile); !problem.empty()) {
    return refuse(escaped(path) + ": " + problem);
  }
  // The source is read in pieces, once to find its character set, once to plan and once to
  // write the copy, so that no more than a piece and a row of it is held at a time. The file
  // is closed when this returns, before the library opens it. Every pass must find the bytes the
  // first one found (the same size, times and hash), or nothing is converted.
  FileBytes file(platform::File::openRead(sourceFile.c_str()));
  if (!file.isOpen())
    return refuse(escaped(path) + ": it cannot be read; check that it may be read");
  SteadyBytes bytes(file);
  auto examined = examineSource(bytes, request.encoding, device);
  if (bytes.changed()) return sourceChanged(path);
  if (auto* problem = std::get_if<std::string>(&examined)) {
    return refuse(escaped(path) + ": " + *problem);
  }
  const SourceCoding& coding = std::get<SourceCoding>(examined);
  DecodedText text(bytes, coding);
  auto readProblem = [&]() -> int {
    if (bytes.changed()) return sourceChanged(path);
    return text.problem() ? refuse(escaped(path) + ": " + *text.problem()) : kDone;
  };

  SourceForm source;
  source.stream = &text;
  source.separator = request.separator ? *request.separator : detectSeparator(text);
  if (const int code = readProblem(); code != kDone) return code;
  source.textSet = coding.textSet;
  source.device = &device;
  source.unconverted = coding.unconverted;
  source.hadByteOrderMark = coding.markLength > 0;

  FormSettings form = request.form;
  if (request.columns) form.columns = inSet(*request.columns, *source.textSet);

  const FormPlan plan = planForm(source, form);
  if (const int code = readProblem(); code != kDone) return code;
  for (const std::string& refusal : plan.refusals)
    std::fprintf(stderr, "quillet: %s: %s\n", escaped(path).c_str(), refusal.c_str());
  if (!plan.refusals.empty()) return kRefused;
  for (const std::string& warning : plan.warnings) {
    std::fprintf(stderr, "quillet: %s: warning: %s\n", escaped(path).c_str(), warning.c_str());
  }
  // The library reads the source itself, so that it can be found unchanged only by its status:
  // where the system cannot tell it, the copy goes instead.
  if (plan.direct && bytes.firstStatus()) {
    prepared.libraryPath = sourceFile;
    prepared.direct = bytes.firstStatus();
    return kDone;
  }

  platform::PrivateCopy made = platform::createPrivateCopyBeside(written);
  if (!made.file.isOpen()) {
    std::fprintf(stderr,
                 "quillet: %s: cannot write a file beside it for the converted text (%s); check "
                 "that its folder exists and may be written\n",
                 escaped(written).c_str(), platform::lastFailureText().c_str());
    return kFailed;
  }
  prepared.copy = std::make_unique<TemporaryCopy>(std::move(made));
  const bool wrote = writeForm(source, form, plan, prepared.copy->file());
  // The copy ends at the last row that is not blank; the rest is read too, so that this pass is
  // compared whole with the first.
  if (wrote) {
    while (!text.next().empty()) {
    }
  }
  if (const int code = readProblem(); code != kDone) return code;
  if (!wrote || !prepared.copy->finish()) {
    std::fprintf(stderr,
                 "quillet: %s: cannot write the converted text beside it; check that the disk "
                 "has room\n",
                 escaped(written).c_str());
    return kFailed;
  }
  prepared.libraryPath = prepared.copy->path();
  return kDone;
}

}  // namespace quillet::cli

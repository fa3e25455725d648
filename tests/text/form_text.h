#ifndef QUILLET_TESTS_TEXT_FORM_TEXT_H
#define QUILLET_TESTS_TEXT_FORM_TEXT_H

#include <array>
#include <string>

#include "convert/scan/read_line.h"
#include "text/library_form.h"

namespace quillet::test {

// Every line FormLines gives for the plan, each followed by CR LF: the text a file of the
// source in the library's own form would hold.
inline std::string formText(const text::SourceForm& source, const text::FormSettings& settings,
                            const text::FormPlan& plan) {
  text::FormLines lines(source, settings, plan, [] { return false; });
  std::array<char, convert::kLineBufferSize> buffer;
  std::string out;
  while (const std::optional<std::string_view> line = lines.nextText(buffer)) {
    out += *line;
    out += "\r\n";
  }
  return out;
}

}  // namespace quillet::test

#endif

// The install group of the text interface (qlt.h): the caller's texts handed to the install
// operations, and their outcome written into the caller's report.
#include <algorithm>
#include <cstring>
#include <string>

#include "aide_client/install_group.h"
#include "api/qlt.h"
#include "text/utf8.h"

namespace {

using quillet::aide_client::InstallOutcome;

// The message, cut where a character ends when it does not fit.
template <std::size_t Width>
void copyMessage(char (&slot)[Width], const std::string& text) {
  std::size_t n = std::min(text.size(), Width - 1);
  while (n < text.size() && n > 0 && quillet::text::isContinuationByte(text[n])) --n;
  std::memcpy(slot, text.data(), n);
  slot[n] = '\0';
}

int32_t reported(const InstallOutcome& outcome, uint32_t users, qlt_install_report* report) {
  if (report != nullptr && report->size > 0) {
    qlt_install_report full{};
    full.size = sizeof full;
    full.result = outcome.result;
    full.aide_code = outcome.code;
    full.users = users;
    copyMessage(full.message, outcome.message);
    std::memcpy(report, &full, std::min<std::size_t>(report->size, sizeof full));
  }
  return outcome.result;
}

InstallOutcome missing(const char* what) { return {QLT_REFUSED, 0, what}; }

struct Listener {
  qlt_user_fn user;
  void* context;
  uint32_t heard = 0;
};

}  // namespace

extern "C" {

QLT_API void QLT_CALL qlt_install_report_init(qlt_install_report* report) {
  if (report == nullptr) return;
  *report = qlt_install_report{};
  report->size = sizeof *report;
}

QLT_API int32_t QLT_CALL qlt_install_file(const char* user, const char* file,
                                          qlt_install_report* report) {
  if (user == nullptr) return reported(missing("no user was named; give one"), 0, report);
  if (file == nullptr)
    return reported(missing("no file was named; give the file to queue"), 0, report);
  return reported(quillet::aide_client::queueFile(user, file), 0, report);
}

QLT_API int32_t QLT_CALL qlt_withdraw_file(const char* user, const char* name,
                                           qlt_install_report* report) {
  if (user == nullptr) return reported(missing("no user was named; give one"), 0, report);
  if (name == nullptr) {
    return reported(missing("no file was named; give the name it was queued under"), 0, report);
  }
  return reported(quillet::aide_client::withdrawFile(user, name), 0, report);
}

QLT_API int32_t QLT_CALL qlt_list_users(qlt_user_fn user_fn, void* context,
                                        qlt_install_report* report) {
  Listener listener{user_fn, context};
  const InstallOutcome outcome =
      quillet::aide_client::listUsers([&listener](const std::string& name) {
        ++listener.heard;
        if (listener.user != nullptr) listener.user(listener.context, name.c_str());
      });
  return reported(outcome, listener.heard, report);
}

}  // extern "C"

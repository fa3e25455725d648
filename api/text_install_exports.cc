// The install group of the text interface (qlt.h): the caller's texts handed to the install
// operations, and their outcome written into the caller's report.
#include <algorithm>
#include <cstring>
#include <string>

#include "aide_client/install_group.h"
#include "api/qlt.h"
#include "api/sized_struct.h"
#include "api/slot_text.h"

namespace {

using quillet::api::giveBack;
using quillet::api::putSlotText;

using quillet::aide_client::InstallOutcome;

// Fills a full report first and copies only as much as the caller's size covers. The result is
// returned either way, so a caller that needs no details may pass null.
int32_t reported(const InstallOutcome& outcome, uint32_t users, qlt_install_report* report) {
  if (report != nullptr && report->size > 0) {
    qlt_install_report full{};
    full.size = sizeof full;
    full.result = outcome.result;
    full.aide_code = outcome.code;
    full.users = users;
    putSlotText(full.message, outcome.message);
    giveBack(full, report);
  }
  return outcome.result;
}

// The code is 0 because the install operations were never asked.
InstallOutcome missing(const char* what) { return {QLT_REFUSED, 0, what}; }

// Carries the caller's function and context through listUsers, and counts the names even when the
// function is null.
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
  // The user is checked first, so a call lacking both texts is told only about the user.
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
  // The outcome needs its own statement: heard is final only once listUsers has returned, and as
  // arguments of one call the two could be evaluated in either order, reporting 0 users. If the
  // listing fails partway, users still tells how many names were heard.
  const InstallOutcome outcome =
      quillet::aide_client::listUsers([&listener](const std::string& name) {
        ++listener.heard;
        // The text belongs to the string passed in, so the caller copies what it keeps.
        if (listener.user != nullptr) listener.user(listener.context, name.c_str());
      });
  return reported(outcome, listener.heard, report);
}

}  // extern "C"

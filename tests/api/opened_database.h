#ifndef QUILLET_TESTS_API_OPENED_DATABASE_H
#define QUILLET_TESTS_API_OPENED_DATABASE_H

#include <gtest/gtest.h>

#include <string>

#include "api/qlt.h"

namespace quillet::tests {

// The database at path opened through the text interface (raw: its bytes; device: the set its
// texts are in, nullptr for the default), the open expected to succeed; nullptr when it fails.
inline qlt_database* openDatabase(const std::string& path, bool raw = false,
                                  const char* device = nullptr) {
  qlt_read_options o;
  qlt_read_init(&o);
  o.path = path.c_str();
  o.raw = raw;
  o.device_encoding = device;
  qlt_database* db = nullptr;
  qlt_report report;
  qlt_report_init(&report);
  EXPECT_EQ(qlt_open(&o, &db, &report), QLT_OK) << report.message;
  return db;
}

}  // namespace quillet::tests

#endif

#ifndef QUILLET_CLI_DATABASE_READING_H
#define QUILLET_CLI_DATABASE_READING_H

#include <cstdint>
#include <string>
#include <vector>

#include "qlt.h"

namespace quillet::cli {

using Row = std::vector<std::string>;

// A database open through the library's text interface while the holder lives.
class OpenDatabase {
 public:
  OpenDatabase(const std::string& path, const std::string& deviceEncoding, bool raw) {
    qlt_read_options options;
    qlt_read_init(&options);
    options.path = path.c_str();
    options.device_encoding = deviceEncoding.c_str();
    options.raw = raw;
    qlt_report_init(&report_);
    status_ = qlt_open(&options, &database_, &report_);
    info_.size = sizeof info_;
    if (status_ == QLT_OK) qlt_info(database_, &info_);
  }
  ~OpenDatabase() { qlt_close(database_); }
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;

  int32_t status() const { return status_; }
  const char* message() const { return report_.message; }
  const qlt_database_info& info() const { return info_; }
  int32_t writeCsv(const qlt_csv_options& options, qlt_report& report) {
    return qlt_write_csv(database_, &options, &report);
  }

  // Hands every data record, numbered from 1, to visit as all 20 of its fields (empty where the
  // record has none) and the bytes in them given as \xNN. Gives QLT_OK after the last record,
  // or QLT_FAILED at a damaged one.
  template <typename Visit>
  int32_t forEachRecord(Visit&& visit) {
    Row cells(QLT_MAX_FIELDS);
    qlt_record record{};
    record.size = sizeof record;
    int32_t status;
    while ((status = qlt_next_record(database_, &record)) == QLT_OK) {
      for (uint32_t i = 0; i < QLT_MAX_FIELDS; ++i) {
        if (i < record.count) {
          cells[i].assign(record.texts[i], record.lengths[i]);
        } else {
          cells[i].clear();
        }
      }
      visit(static_cast<long>(record.number), cells, record.undecodable);
    }
    return status == QLT_END ? QLT_OK : status;
  }

 private:
  qlt_database* database_ = nullptr;
  qlt_report report_{};
  qlt_database_info info_{};
  int32_t status_ = QLT_FAILED;
};

}  // namespace quillet::cli

#endif

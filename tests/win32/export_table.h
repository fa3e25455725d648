/*
 * Pairs each exported name with the ordinal it must keep, so that a test can look both up in the
 * loaded library and compare the addresses. The rows are constant data, shared by whatever
 * includes this header, and run in unbroken ordinal order from 2 to 43. Programs may bind by name
 * or by number, so changing either half of a row changes what the test demands of the DLL.
 * Including the API header also brings its result codes and structs to the tests.
 */
#ifndef QUILLET_TESTS_WIN32_EXPORT_TABLE_H
#define QUILLET_TESTS_WIN32_EXPORT_TABLE_H

#include "api/quillet.h"

namespace quillet::test {

struct Export {
  // The plain exported spelling, matched exactly and with case by GetProcAddress.
  const char* name;
  // Must fit in 16 bits, because the lookup passes it in the low word of a pointer.
  int ordinal;
};

// The export table of quillet.dll as callers rely on it.
inline constexpr Export kExports[] = {
    {"Quillet_Dll_Version", 2},
    {"QltDllLastError", 3},
    {"QltDllPrep", 4},
    {"QltDllReset", 5},
    {"QltDllSetFieldLabel", 6},
    {"QltDllSetType", 7},
    {"QltDllGetVersion", 8},
    {"QltGetPalmUsers", 9},
    {"QltGetOnePalmUser", 10},
    {"QltDllConv", 11},
    {"QltDllAppendFile", 12},
    {"QltDllInstallOneFile", 13},
    {"QltDllImportOpen", 14},
    {"QltDllGetFirstRecord", 15},
    {"QltDllGetNextRecord", 16},
    {"QltDllImportClose", 17},
    {"QltDllRemoveInstallFile", 18},
    {"QltDllGetFirstRecordPacked", 19},
    {"QltDllGetNextRecordPacked", 20},
    {"QltDllSetTypeData", 21},
    {"QltDllGetOneFieldType", 22},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllConv", 23},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllLastError", 24},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllPrep", 25},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllPrepPlusCreator", 26},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllRemoveInstallFile", 27},
    {"Java_com_corvane_quillet_QuilletExporter_QltDllReset", 28},
    {"Java_com_corvane_quillet_QuilletExporter_QltGetOnePalmUser", 29},
    {"qlt_convert_init", 30},
    {"qlt_report_init", 31},
    {"qlt_convert", 32},
    {"qlt_read_init", 33},
    {"qlt_open", 34},
    {"qlt_info", 35},
    {"qlt_next_record", 36},
    {"qlt_close", 37},
    {"qlt_csv_init", 38},
    {"qlt_write_csv", 39},
    {"qlt_install_report_init", 40},
    {"qlt_install_file", 41},
    {"qlt_withdraw_file", 42},
    {"qlt_list_users", 43},
};

}  // namespace quillet::test

#endif

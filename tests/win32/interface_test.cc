// Loads quillet.dll as a desktop program does and checks its export table and calling
// convention: every export is found by name and by ordinal at one address, and stdcall calls
// through plain function pointers leave the stack as they found it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/win32/export_table.h"

namespace {

class Interface : public ::testing::Test {
 protected:
  // Loads the library once for the whole suite, so state inside it carries over from one test to
  // the next. A failed load leaves null here, which the first test reports.
  static void SetUpTestSuite() { dll = LoadLibraryA("quillet.dll"); }
  static void TearDownTestSuite() { FreeLibrary(dll); }

  template <typename F>
  static F function(const char* name) {
    // The step through void* lets one helper give both data pointers and function pointers.
    // Nothing checks F against the export, so each caller must spell out the exact arguments and
    // __stdcall.
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
  }

  static HMODULE dll;
};
HMODULE Interface::dll = nullptr;

TEST_F(Interface, EveryExportStandsAtItsOrdinalUnderItsPlainName) {
  ASSERT_NE(dll, nullptr) << "quillet.dll did not load";
  for (const quillet::test::Export& e : quillet::test::kExports) {
    FARPROC byName = GetProcAddress(dll, e.name);
    // MAKEINTRESOURCEA turns the number into a pointer whose high part is zero, which
    // GetProcAddress takes as an ordinal instead of a name.
    FARPROC byOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
    // Needed beside the comparison below, since two failed lookups would both be null and count as
    // equal.
    EXPECT_NE(byName, nullptr) << e.name;
    EXPECT_EQ(byName, byOrdinal) << e.name << " at ordinal " << e.ordinal;
  }
  EXPECT_EQ(GetProcAddress(dll, MAKEINTRESOURCEA(1)), nullptr) << "ordinal 1 stays unused";
  // On 32-bit x86 a decorated stdcall name ends in the byte count of its arguments; QltDllPrep
  // takes one pointer, hence 4.
  EXPECT_EQ(GetProcAddress(dll, "QltDllPrep@4"), nullptr) << "no decorated names";
  EXPECT_EQ(GetProcAddress(dll, "_QltDllPrep@4"), nullptr) << "no decorated names";
}

TEST_F(Interface, TheVersionCellIsDataThatCallersCanReadAndWrite) {
  // For an exported variable the lookup gives the variable's own address, so F is a pointer to
  // data here.
  auto* cell = function<int32_t*>("Quillet_Dll_Version");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(*cell, 101);
  auto getVersion = function<int32_t(__stdcall*)()>("QltDllGetVersion");
  *cell = 4711;
  // Shows that the getter reads the cell on each call and does not give a fixed number. EXPECT
  // lets the test go on after a mismatch, so 101 is still put back for later tests.
  EXPECT_EQ(getVersion(), 4711);
  *cell = 101;
  EXPECT_EQ(getVersion(), 101);
}

TEST_F(Interface, StdcallCallsInALoopKeepTheStackBalanced) {
  auto prep = function<int32_t(__stdcall*)(const char*)>("QltDllPrep");
  auto setType = function<int32_t(__stdcall*)(int32_t, int32_t, uint32_t)>("QltDllSetType");
  auto setLabel =
      function<int32_t(__stdcall*)(int32_t, int32_t, const char*)>("QltDllSetFieldLabel");
  auto setData = function<int32_t(__stdcall*)(int32_t, int32_t, const char*)>("QltDllSetTypeData");
  auto append = function<int32_t(__stdcall*)(int32_t, const char*)>("QltDllAppendFile");
  auto lastError = function<int32_t(__stdcall*)()>("QltDllLastError");
  auto reset = function<int32_t(__stdcall*)(int32_t)>("QltDllReset");
  ASSERT_TRUE(prep && setType && setLabel && setData && append && lastError && reset);

  // A convention mismatch would move the stack pointer on every call; after thousands of calls
  // the locals of this frame would no longer be where the compiler left them.
  volatile int32_t guard = 0x5A5A5A5A;
  for (int i = 0; i < 5000; ++i) {
    const int32_t job = prep("loop.csv");
    ASSERT_NE(job, 0);
    // Runs through indices 0 to 20, while the labels below use 1 to 20: i = 20 sets type 20 and
    // label 1.
    ASSERT_EQ(setType(job, i % 21, 'T'), 0);
    ASSERT_EQ(setLabel(job, 1 + i % 20, "label"), 0);
    // Index 25 lies outside the fields, and the next call must report the same code although two
    // successful calls came before it.
    ASSERT_EQ(setData(job, 25, "x"), QLT_SET_BAD_INDEX);
    ASSERT_EQ(lastError(), QLT_SET_BAD_INDEX);
    ASSERT_EQ(append(job, ""), QLT_APPEND_NO_PATH);
    // Happens at i = 0, 100 and so on up to 4900. It stands last in the pass because the next pass
    // gets a new job from prep.
    if (i % 100 == 0) {
      ASSERT_EQ(reset(i), 0);
    }
  }
  // Being volatile, the guard is read from the frame again here, so the compiler cannot settle the
  // comparison beforehand.
  EXPECT_EQ(guard, 0x5A5A5A5A);
  EXPECT_EQ(reset(0), 0);
}

TEST_F(Interface, ReaderAndConversionCallsKeepTheStackBalancedToo) {
  auto conv = function<int32_t(__stdcall*)(int32_t, ConversionOptions*)>("QltDllConv");
  auto open = function<int32_t(__stdcall*)(const char*, ImportHeader*)>("QltDllImportOpen");
  auto close = function<int32_t(__stdcall*)()>("QltDllImportClose");
  auto first = function<int32_t(__stdcall*)(RecordSlots*)>("QltDllGetFirstRecord");
  auto next = function<int32_t(__stdcall*)(RecordSlots*)>("QltDllGetNextRecord");
  auto firstPacked =
      function<int32_t(__stdcall*)(int32_t, int32_t, char*)>("QltDllGetFirstRecordPacked");
  auto nextPacked =
      function<int32_t(__stdcall*)(int32_t, int32_t, char*)>("QltDllGetNextRecordPacked");
  auto fieldType = function<int32_t(__stdcall*)(char*, int32_t, int32_t)>("QltDllGetOneFieldType");
  ASSERT_TRUE(conv && open && close && first && next && firstPacked && nextPacked && fieldType);

  volatile int32_t guard = 0x3C3C3C3C;
  ConversionOptions options = {};
  ImportHeader header = {};
  char buffer[64] = {};
  // The calls take from none to three arguments. Under 32-bit stdcall the callee removes them, so
  // a wrong count or convention would shift the stack by a different amount for each.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(conv(0, &options), QLT_CONV_NO_JOB);
    // The open must fail, which leaves no current record for the calls that follow.
    ASSERT_EQ(open("Z:\\no\\such\\file.pdb", &header), QLT_OPEN_FILE);
    ASSERT_EQ(first(nullptr), QLT_RECORD_NULL);
    // With no record to move on from, this reports the missing record and not the null pointer,
    // unlike the call above.
    ASSERT_EQ(next(nullptr), QLT_RECORD_NO_CURRENT);
    // A field count of 0 is refused as such; the next call passes 1 and so gets as far as the
    // missing record.
    ASSERT_EQ(firstPacked(0, sizeof buffer, buffer), QLT_RECORD_FIELD_COUNT);
    ASSERT_EQ(nextPacked(1, sizeof buffer, buffer), QLT_RECORD_NO_CURRENT);
    ASSERT_EQ(fieldType(buffer, sizeof buffer, 1), QLT_TYPE_NONE);
    // Closing gives 0 even though the open in this pass failed.
    ASSERT_EQ(close(), 0);
  }
  EXPECT_EQ(guard, 0x3C3C3C3C);
}

}  // namespace

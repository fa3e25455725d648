/*
 * Checks the buffered writer and reader against real files in a scratch folder, comparing what
 * reaches the disk or comes back from it with bytes built in memory. Single bytes, large blocks
 * and seeks are mixed, so that data crosses the edges of the buffer in several ways. The writer's
 * output is compared only after close, when buffered bytes must have reached the file. The last
 * test opens several files at once, to show that no two of them share a buffer.
 */
#include "platform/buffered_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"

namespace {

using quillet::platform::BufferedReader;
using quillet::platform::BufferedWriter;
using quillet::platform::File;

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, while byte 256 is (1792
// + 1) & 0xFF = 1. A block read from or written to the wrong offset therefore shows up in a
// comparison.
std::string pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST(BufferedFile, WritesAcrossBufferBoundariesAndRewritesTheFront) {
  quillet::test::ScratchDir dir;
  const std::string path = dir.path("out.bin");
  const std::string body = pattern(3 * BufferedWriter::kBufferSize + 17);
  BufferedWriter out(File::create(path.c_str()));
  ASSERT_TRUE(out.isOpen());
  // Holds the place of "HEAD", which has the same length, so the later rewrite leaves the body
  // where it is.
  EXPECT_TRUE(out.write("XXXX", 4));
  // After these bytes the large write begins at position 1004 rather than at the start of the
  // file.
  for (std::size_t i = 0; i < 1000; ++i) EXPECT_TRUE(out.put(body[i]));
  EXPECT_TRUE(out.write(body.substr(1000)));  // one piece larger than the buffer
  EXPECT_EQ(out.position(), static_cast<std::int64_t>(4 + body.size()));
  // Bytes still in the buffer must go to their own place before the position moves, or the body
  // would be lost or misplaced.
  EXPECT_TRUE(out.seek(0));
  EXPECT_TRUE(out.write("HEAD", 4));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(quillet::test::readFile(path), "HEAD" + body);
}

TEST(BufferedFile, ReadsBytesAndBlocksAndSeeksAnywhere) {
  quillet::test::ScratchDir dir;
  const std::string body = pattern(2 * BufferedReader::kBufferSize + 5);
  const std::string path = dir.write("in.bin", body);
  BufferedReader in(File::openRead(path.c_str()));
  ASSERT_TRUE(in.isOpen());
  // get() gives a byte as 0 to 255, which keeps -1 free for the end of the file; the cast matters
  // where char is signed.
  EXPECT_EQ(in.get(), static_cast<unsigned char>(body[0]));
  // Forward, back near the start, far ahead again, then to the last byte, which leaves the reader
  // exactly at the end.
  for (std::int64_t at : {std::int64_t{70000}, std::int64_t{3}, std::int64_t{131076},
                          static_cast<std::int64_t>(body.size() - 1)}) {
    ASSERT_TRUE(in.seek(at));
    EXPECT_EQ(in.position(), at);
    EXPECT_EQ(in.get(), static_cast<unsigned char>(body[static_cast<std::size_t>(at)])) << at;
  }
  EXPECT_EQ(in.get(), -1) << "end of file";
  // Having met the end must not keep the reader from going back and reading on.
  ASSERT_TRUE(in.seek(10));
  std::string block(100000, '\0');
  EXPECT_EQ(in.read(block), 100000u);
  EXPECT_EQ(block, body.substr(10, 100000));
  ASSERT_TRUE(in.seek(static_cast<std::int64_t>(body.size()) + 100)) << "past the end is allowed";
  EXPECT_EQ(in.get(), -1);
  // Reaching the end, even by a seek beyond it, does not count as a failure.
  EXPECT_FALSE(in.failed());
}

// The writer holds a file that was never opened; neither the second call nor close() may forget
// the first failure.
TEST(BufferedFile, AWriterReportsFailureAndKeepsReportingIt) {
  BufferedWriter closed{File()};
  EXPECT_FALSE(closed.write("x", 1));
  EXPECT_FALSE(closed.put('x'));
  EXPECT_FALSE(closed.close());
}

}  // namespace

namespace {

// Buffers of closed files serve the next ones: files open at once, more of them than are kept,
// each read and write through a buffer of its own, whichever files were closed before them.
TEST(BufferedFile, FilesOpenAtOnceKeepBuffersOfTheirOwnThroughReuse) {
  quillet::test::ScratchDir dir;
  constexpr int kFiles = 4;
  std::string bodies[kFiles];
  std::string paths[kFiles];
  for (int f = 0; f < kFiles; ++f) {
    bodies[f] = pattern(BufferedReader::kBufferSize + 100 * f + 3);
    // Every file gets its own mask, 0x11, 0x22, 0x33 or 0x44, so files differ at equal offsets and
    // a shared buffer would be noticed.
    for (char& c : bodies[f]) c = static_cast<char>(c ^ (0x11 * (f + 1)));
    paths[f] = dir.write("in" + std::to_string(f) + ".bin", bodies[f]);
  }
  // The readers and the writer of a round are destroyed at its end, so later rounds can be given
  // their buffers.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    BufferedReader readers[kFiles] = {BufferedReader(File::openRead(paths[0].c_str())),
                                      BufferedReader(File::openRead(paths[1].c_str())),
                                      BufferedReader(File::openRead(paths[2].c_str())),
                                      BufferedReader(File::openRead(paths[3].c_str()))};
    const std::string outPath = dir.path("out" + std::to_string(round) + ".bin");
    BufferedWriter out(File::create(outPath.c_str()));
    ASSERT_TRUE(out.isOpen());
    // The readers take turns, a byte each, so that each buffer is filled while the others hold
    // what they read; the writer takes every byte.
    std::string seen[kFiles];
    std::string written;
    // The last file is the longest, by 100 bytes a file; the shorter ones give -1 near the end and
    // are skipped.
    for (std::size_t i = 0; i < bodies[kFiles - 1].size(); ++i) {
      for (int f = 0; f < kFiles; ++f) {
        const int c = readers[f].get();
        if (c < 0) continue;
        seen[f] += static_cast<char>(c);
        written += static_cast<char>(c);
        ASSERT_TRUE(out.put(static_cast<char>(c)));
      }
    }
    for (int f = 0; f < kFiles; ++f) EXPECT_EQ(seen[f], bodies[f]) << "file " << f;
    EXPECT_TRUE(out.close());
    EXPECT_EQ(quillet::test::readFile(outPath), written);
  }
}

}  // namespace

#ifndef QUILLET_BENCH_CHILD_PROCESS_H
#define QUILLET_BENCH_CHILD_PROCESS_H

#include <string>
#include <vector>

namespace quillet::bench {

// Runs the program arguments[0] with its arguments, its standard output and error going to
// /dev/null, and waits for it; true when it exited with status 0.
bool runProgram(const std::vector<std::string>& arguments);

}  // namespace quillet::bench

#endif

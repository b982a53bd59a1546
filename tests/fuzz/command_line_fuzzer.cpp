// The program's command line in both passes: the input is the arguments,
// separated by NUL bytes. Nothing on a command line is an error; every
// argument must be taken or ignored without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_line.h"

namespace {

class NoKernel : public vemo::KernelSwitches {
 public:
  void SetDiaFromDigit(char) override {}
  void SkipExtension(int) override {}
  void SetExtactInclusion(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += static_cast<char>(data[i]);
  }
  vemo::CommandLineOptions options;
  NoKernel kernel;
  vemo::ParseArgs(args, 0, &options, nullptr);
  vemo::ParseArgs(args, 1, &options, &kernel);
  return 0;
}
